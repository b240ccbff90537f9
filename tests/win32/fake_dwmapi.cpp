// A desktop-window-manager library for the runner's Wine tests. Wine accepts
// the dark-mode attribute without any visible effect, so this library stands
// in for it beside Quorvel.exe and records every attribute set in the event
// log: "dwm-attribute <attribute> <first DWORD of the value> window=<handle>".
#include <windows.h>

#include <cstdint>

#include "standin/standin_protocol.h"

extern "C" __declspec(dllexport) HRESULT WINAPI DwmSetWindowAttribute(HWND window, DWORD attribute,
                                                                      LPCVOID data, DWORD size) {
  if (data == nullptr || size < sizeof(DWORD)) {
    return E_INVALIDARG;
  }
  const DWORD value = *static_cast<const DWORD*>(data);
  quorvel::standin::LogEvent("dwm-attribute %lu %lu window=%llx", static_cast<unsigned long>(attribute),
                             static_cast<unsigned long>(value),
                             static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(window)));
  return S_OK;
}
