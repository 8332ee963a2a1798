// A grid library that lacks all but its first export. The binding must not call even that one:
// a half-bound grid would crash on the first missing operation.
#include <cstdlib>

class QWidget;

extern "C" __attribute__((visibility("default"))) QWidget* LXGridCreate(QWidget*) {
  std::abort();
}
