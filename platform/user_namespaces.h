#pragma once

namespace platform {

// Whether this program may create a user namespace, the one the browser engine's sandbox
// launcher needs to build the web process's own view of the system. Some containers and
// hardened kernels forbid it to unprivileged users (a zero limit of user namespaces, a seccomp
// filter, a kernel switch): the sandbox cannot start there. Asks the kernel itself, by creating
// one in a short-lived child that shares this program's memory: a few tens of microseconds, and
// right at any number of threads.
bool UserNamespacesAllowed();

}  // namespace platform
