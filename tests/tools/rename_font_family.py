#!/usr/bin/python3
"""Writes a copy of a TrueType font file whose family is named anew.

The splash test stands a free face in for the maker's "Cooper Black": the copy answers to that
family name, so that fontconfig resolves the name to the file when it is installed and to another
face when it is not.

usage: rename_font_family.py SOURCE DESTINATION FAMILY
"""
import sys

from fontTools.ttLib import TTFont


def main():
    source, destination, family = sys.argv[1:4]
    font = TTFont(source)
    names = font["name"]
    style = names.getDebugName(2) or "Regular"
    for record in names.names:
        if record.nameID in (1, 16):  # family, typographic family
            record.string = family
        elif record.nameID in (3, 4):  # unique id, full name
            record.string = family + " " + style
        elif record.nameID == 6:  # PostScript name: no spaces
            record.string = family.replace(" ", "") + "-" + style.replace(" ", "")
    font.save(destination)
    return 0


if __name__ == "__main__":
    sys.exit(main())
