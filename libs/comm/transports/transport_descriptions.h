// The transports' descriptions as text, for callers on the other side of the library's exports
// (the host's "Access method Setting" dialog): one line per transport, then one per parameter,
// fields separated by tabs:
//   transport <name> <summary>
//   parameter <key> integer|choice <default> <minimum> <maximum> <choice|choice...> <description>
#pragma once

#include <string>

namespace vorlik::commlib {

std::string DescribeTransports();

}  // namespace vorlik::commlib
