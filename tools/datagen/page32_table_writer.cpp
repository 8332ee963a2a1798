/*
 * Writes the 32-bit page table: magic, version 1, page count and body size, then a body. For each
 * page the body holds its ID, its wide name, its first and last offsets, a zero word and its
 * codes. A controller without 32-bit pages gets an empty string.
 */
#include "tools/datagen/byte_writer.h"
#include "tools/datagen/writers.h"

namespace vorlik::datagen {

namespace {

constexpr uint32_t kVersion = 1;

}  // namespace

std::string WritePage32Table(const ControllerSource& controller) {
  if (controller.pages32.empty()) return {};
  ByteWriter body;
  for (const Page32Source& page : controller.pages32) {
    body.U32(page.pageId);
    body.Wide(page.name);
    body.U32(page.first);
    body.U32(page.last);
    body.U32(0);
    for (uint32_t code : page.codes) body.U32(code);
  }
  ByteWriter table;
  table.U32(kDatabaseMagic);
  table.U32(kVersion);
  table.U32(static_cast<uint32_t>(controller.pages32.size()));
  table.U32(static_cast<uint32_t>(body.Size()));
  table.Raw(body.Bytes());
  return table.Bytes();
}

}  // namespace vorlik::datagen
