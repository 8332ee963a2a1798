/*
 * Reads the binary 32-bit page table. It starts with a 16-byte header of four 32-bit words: magic,
 * version, page count and body size. The body that follows holds page records, each with an ID, a
 * wide name, first and last offsets, a reserved word and one type code per 32-bit register. Pages
 * are collected in a local map and stored only once the whole body reads.
 */
#include "plugins/regdesk/core/description/page32_table.h"

#include "plugins/regdesk/core/database/byte_reader.h"
#include "plugins/regdesk/core/database/register_db.h"

namespace vorlik::regdesk {

namespace {

constexpr uint32_t kPage32TableVersion = 1;
constexpr size_t kHeaderSize = 16;

bool ReadPage(ByteReader& body, Page32Info& page) {
  if (!body.U32(page.pageId) || !body.Wide(page.name) || !body.U32(page.first) ||
      !body.U32(page.last) || !body.U32(page.reserved))
    return false;
  const uint16_t first = static_cast<uint16_t>(page.first);
  const uint16_t last = static_cast<uint16_t>(page.last);
  // A page that ends before it starts has no code count; the table is damaged.
  if (last < first) return false;
  // Registers are four bytes apart: first 0x00 and last 0x0C give 4 codes.
  const size_t codes = (last - first) / 4 + 1;
  // Checked before resizing, so a damaged range cannot size the list past what the body holds, and
  // the code reads below cannot run short.
  if (codes > body.Remaining() / 4) return false;
  page.types.resize(codes);
  for (uint32_t& code : page.types) body.U32(code);
  return true;
}

}  // namespace

bool ParsePage32Table(std::span<const uint8_t> data, uint32_t& pageCount,
                      std::map<uint32_t, Page32Info>& pages) {
  ByteReader header(data);
  uint32_t magic = 0, version = 0, count = 0, bodySize = 0;
  if (!header.U32(magic) || !header.U32(version) || !header.U32(count) || !header.U32(bodySize) ||
      magic != kDatabaseMagicWord || version != kPage32TableVersion)
    return false;
  std::optional<ByteReader> body = header.Slice(kHeaderSize, bodySize);
  if (!body) return false;
  std::map<uint32_t, Page32Info> read;
  // The body must end exactly after a record; leftover bytes that do not form a whole record fail
  // the table.
  while (body->Remaining() > 0) {
    Page32Info page;
    if (!ReadPage(*body, page)) return false;
    // A repeated page ID replaces the earlier record.
    read[page.pageId] = std::move(page);
  }
  pageCount = count;
  pages = std::move(read);
  return true;
}

}  // namespace vorlik::regdesk
