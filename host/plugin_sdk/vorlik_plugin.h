// The contract between the host and a tool page library in PlugIn/. A plug-in includes this
// header, defines the eleven functions below (GetPlugInType may be left out) and is built with
// vorlik_add_plugin(); the host finds them by name, so their names and signatures never change.
//
// Windows are QWidget*, the icon is a QIcon the plug-in owns and keeps alive, text buffers are
// wide (wchar_t) and zero-terminated. Numbered messages travel with SendMessage / PostMessage of
// window_message.h; their numbers are in window_messages.h.
//
// Messages the host sends to the page window (results ignored):
//   1126  wparam IC type, lparam const ModelNameText* (valid during the call only): after the
//         controller was identified, to every page; and to a page each time it is shown.
//   1142  wparam low four bits of the second identification byte: after each 1126 that follows
//         an identification, to every page.
//   1145  each time the page is shown, after 1126.
//   1128  wparam 4: each time the page is shown, last.
// At shut-down the host closes every page with QWidget::close(), so the page gets a close event
// (the time to save its settings).
//
// Messages a page sends or posts to its parent (the host's view): 1127 (post; wparam result code
// to show in the status bar), 1130 (apply the selected debug mode again), 1134 and 1135 (save and
// restore the bus speed and waiting mode), 1191 (debug-message notice).
//
// Ownership: Initinal creates the page as a child of the given parent and hidden. From then on
// the page belongs to that parent, which deletes it at shut-down; the plug-in keeps only a
// guarded pointer (QPointer) to it and never deletes it.
#pragma once

#include <cstdint>

#include "platform/core/window_messages.h"

class QWidget;
class QIcon;
class CLxComm;

#define VORLIK_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

// Create the page, hidden, as a child of `parent`; the result is ignored.
VORLIK_PLUGIN_EXPORT int Initinal(QWidget* parent);
// The host's communication object, alive for the whole process; never freed by the plug-in.
VORLIK_PLUGIN_EXPORT CLxComm* SetCommInterface(CLxComm* comm);
// The display name, cut to fit and zero-terminated, into `size` characters.
VORLIK_PLUGIN_EXPORT void GetPIName(wchar_t* buffer, unsigned size);
// The page, or null while it does not exist.
VORLIK_PLUGIN_EXPORT QWidget* GetPIHWnd();
// Used only to order the list (vorlik::plugin::kPreferredIds).
VORLIK_PLUGIN_EXPORT int GetPIID();
// Full path of the host's settings file; the plug-in keeps a copy of up to kPathSize characters.
VORLIK_PLUGIN_EXPORT void SetSettingFilePath(const wchar_t* path);
VORLIK_PLUGIN_EXPORT void ReleasePI();
// The icon of the plug-in's button and tree node, owned by the plug-in.
VORLIK_PLUGIN_EXPORT const QIcon* GetPIICON();
VORLIK_PLUGIN_EXPORT void SetScalerFilePath(const wchar_t* path);
VORLIK_PLUGIN_EXPORT void SetCmd(const wchar_t* text);
// Type flags; kTypeListedPage asks to be listed as a page. Optional.
VORLIK_PLUGIN_EXPORT int GetPlugInType();

namespace vorlik::plugin {

inline constexpr unsigned kNameSize = 260;
inline constexpr unsigned kPathSize = 260;
inline constexpr int kTypeListedPage = 0x2;
inline constexpr int kRegDeskId = 16;
inline constexpr int kScriptorId = 26;
// Listed first, in this order: the first plug-in of each of these identifiers.
inline constexpr int kPreferredIds[] = {16, 12, 3};
inline constexpr platform::WPARAM kPageShownWParam = 4;

// What lparam of message 1126 points to.
struct ModelNameText {
  const wchar_t* text;  // zero-terminated; empty for an unknown IC type
};

using InitinalFn = decltype(&::Initinal);
using SetCommInterfaceFn = decltype(&::SetCommInterface);
using GetPINameFn = decltype(&::GetPIName);
using GetPIHWndFn = decltype(&::GetPIHWnd);
using GetPIIDFn = decltype(&::GetPIID);
using SetSettingFilePathFn = decltype(&::SetSettingFilePath);
using ReleasePIFn = decltype(&::ReleasePI);
using GetPIICONFn = decltype(&::GetPIICON);
using SetScalerFilePathFn = decltype(&::SetScalerFilePath);
using SetCmdFn = decltype(&::SetCmd);
using GetPlugInTypeFn = decltype(&::GetPlugInType);

}  // namespace vorlik::plugin
