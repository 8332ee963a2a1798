// The writers of the controller files, each from the controller's source alone.
#pragma once

#include <cstdint>
#include <string>

#include "libs/comm/simulator/chip_model.h"
#include "tools/datagen/controller_source.h"

namespace vorlik::datagen {

// The description text: sections and keys in the order the reader searches them, CR LF lines.
std::string WriteDescription(const ControllerSource& controller);
// The 32-bit page table; empty for a controller without a 32-bit map.
std::string WritePage32Table(const ControllerSource& controller);

enum class AddressSpace { Narrow, Wide32 };
// The register database of one address space: version 5 and later with sized records, versions
// 2 to 4 with a page index and an ANSI string heap.
std::string WriteRegisterDb(const ControllerSource& controller, AddressSpace space,
                            uint32_t version);
// The IP database of both spaces' groups, in versions 2, 3 and 4.
std::string WriteIpDb(const ControllerSource& controller, uint32_t version);
std::string WriteCombineFieldDb(const ControllerSource& controller);

// The register information files of the dummy, default, DDR and reserve checks: a 16-byte header
// (an 8-byte tag, the record count, the record size), then 40-byte check records or 56-byte
// reserve records, sorted by address.
std::string WriteDummyInfo(const ControllerSource& controller);
std::string WriteDefaultInfo(const ControllerSource& controller);
std::string WriteDdrInfo(const ControllerSource& controller);
std::string WriteReserveInfo(const ControllerSource& controller);
// The lists of "RegCheck/": "KEY, BITS" lines of the registers a check leaves to a person.
enum class ManualList { Dummy, Default, Ddr };
std::string WriteManualList(const ControllerSource& controller, ManualList list);

// The simulated monitor's model of the controller: the device as it is, deliberate faults
// included, where the databases describe it as it should be.
commlib::sim::ChipModel ChipModelOf(const ControllerSource& controller);
std::string WriteChipModel(const ControllerSource& controller);

}  // namespace vorlik::datagen
