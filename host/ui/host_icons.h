// The host's small pictures, drawn rather than shipped: the two looks of the result picture and
// of the device-status item, and the program icon.
#pragma once

#include <QIcon>

namespace vorlik::host {

QIcon ResultIcon(bool ok);
QIcon DeviceStatusIcon(bool on);
QIcon ProgramIcon();

}  // namespace vorlik::host
