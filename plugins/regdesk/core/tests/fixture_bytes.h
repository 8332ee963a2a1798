// Helpers for the database fixtures: small controllers for the generator's writers, and the byte
// surgery that turns a good file into a damaged one.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "tools/datagen/controller_source.h"

namespace vorlik::regdesk::testing {

inline std::span<const uint8_t> Bytes(const std::string& data) {
  return {reinterpret_cast<const uint8_t*>(data.data()), data.size()};
}

uint32_t WordAt(const std::string& data, size_t offset);
void SetWord(std::string& data, size_t offset, uint32_t value);
// Offset of the first UTF-16LE copy of `text` (ASCII) in `data`.
size_t FindWide(const std::string& data, std::string_view text);

datagen::FieldSource Field(std::string name, uint8_t low, uint8_t high);
// A register of the fixture controller; index and page only for the port and block accesses.
datagen::RegisterSource Reg(std::string name, datagen::Access access, uint32_t address,
                            size_t group, std::initializer_list<datagen::FieldSource> fields,
                            uint32_t index = 0, uint32_t indexTo = 0, uint32_t page = 0);
// A controller with groups "DISP" (id 1) and "PORTS" (id 7) and the given registers.
datagen::ControllerSource Fixture(std::initializer_list<datagen::RegisterSource> registers);

}  // namespace vorlik::regdesk::testing
