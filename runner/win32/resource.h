#ifndef QUORVEL_RUNNER_WIN32_RESOURCE_H_
#define QUORVEL_RUNNER_WIN32_RESOURCE_H_

// The application icon: the window class icon and the program's icon.
#define IDI_APP_ICON 101

#endif  // QUORVEL_RUNNER_WIN32_RESOURCE_H_
