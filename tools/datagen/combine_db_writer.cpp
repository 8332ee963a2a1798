/*
 * Serialises the controller's combined fields into one byte string: the fixed header bytes and a
 * version word, then one record per combined field. Each record is opened by BeginSized and closed
 * by EndSized. It holds the owning group's name, the field name, the value's bit range, zero
 * words, and then each part's value bits, register address and register bits.
 */
#include "tools/datagen/byte_writer.h"
#include "tools/datagen/writers.h"

namespace vorlik::datagen {

namespace {

constexpr char kCombineDbMagic[] = {0x43, 0x00, 0x4F, 0x00, 0x20, 0x4D, 0x42, 0x00,
                                    0x49, 0x00, 0x4E, 0x00, 0x45, 0x00, 0x46, 0x20};
constexpr uint32_t kVersion = 1;

}  // namespace

std::string WriteCombineFieldDb(const ControllerSource& controller) {
  ByteWriter out;
  out.Raw({kCombineDbMagic, sizeof kCombineDbMagic});
  out.U32(kVersion);
  for (const CombinedFieldSource& field : controller.combinedFields) {
    const size_t start = out.BeginSized();
    // field.group must be a valid position in controller.groups, since it indexes the vector
    // directly.
    out.Wide(controller.groups[field.group].name);
    out.Wide(field.fieldName);
    out.U8(field.valueLow);
    out.U8(field.valueHigh);
    out.U32(0);
    out.U32(0);
    out.U32(static_cast<uint32_t>(field.parts.size()));
    for (const CombinedPartSource& part : field.parts) {
      out.U8(part.valueLow);
      out.U8(part.valueHigh);
      out.U32(part.address);
      out.U32(0);
      out.U32(0);
      out.U32(0);
      out.U8(part.regBitLow);
      out.U8(part.regBitHigh);
    }
    out.EndSized(start);
  }
  return out.Bytes();
}

}  // namespace vorlik::datagen
