// Every command of the title bar and of the two menus in one table: the control that gives it and
// the handler that runs it. A menu item's handler runs once its menu has closed.

#include "app/main_form.h"

void TMainForm::ConnectCommands() {
  const struct Command {
    platform::Control& control;
    void (TMainForm::*run)();
  } commands[] = {
      // The title bar.
      {CaptionForm, &TMainForm::CaptionFormClick},
      {ImageIcono, &TMainForm::ImageIconoClick},
      {LabelMenu, &TMainForm::LabelMenuClick},
      {LabelAyuda, &TMainForm::LabelAyudaClick},
      {LabelMinimize, &TMainForm::LabelMinimizeClick},
      {LabelMaximize, &TMainForm::LabelMaximizeClick},
      {LabelClose, &TMainForm::LabelCloseClick},
      // The main menu.
      {MenuAbrir, &TMainForm::MenuAbrirClick},
      {MenuHistorial, &TMainForm::MenuHistorialClick},
      {MenuCerrarHistorial, &TMainForm::MenuCerrarHistorialClick},
      {BuscarActualizacion, &TMainForm::BuscarActualizacionClick},
      {MenuSHA256, &TMainForm::MenuSHA256Click},
      {MenuReportarProblema, &TMainForm::MenuReportarProblemaClick},
      {MenuAcerca, &TMainForm::MenuAcercaClick},
      {MenuSalir, &TMainForm::MenuSalirClick},
      // The system menu.
      {MenuSistemaMinimizar, &TMainForm::MenuSistemaMinimizarClick},
      {MenuSistemaMaximize, &TMainForm::MenuSistemaMaximizeClick},
      {MenuSistemaSalir, &TMainForm::MenuSistemaSalirClick},
  };
  for (const Command& command : commands)
    command.control.SetOnClick([this, run = command.run] { (this->*run)(); });
}
