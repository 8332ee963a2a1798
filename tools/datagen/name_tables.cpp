/*
 * Holds the fixed word tables for generated names: block groups with a title and a tag, split into
 * 8/16-bit and 32-bit groups, plus register, field and combined word lists. Each accessor returns
 * a span over a constexpr array with static storage, so the views stay valid for the whole program
 * and nothing is copied.
 */
#include "tools/datagen/name_tables.h"

namespace vorlik::datagen {

namespace {

// 44 entries, each tagged video, io, system, analog, audio, panel or input.
constexpr GroupWord kBlocks[] = {
    {"DISP", "Display control", "video"},
    {"TIMING", "Timing generator", "video"},
    {"SCALER", "Scaler core", "video"},
    {"COLOR", "Colour adjust", "video"},
    {"GAMMA", "Gamma tables", "video"},
    {"DITHER", "Dither", "video"},
    {"PWM", "Pulse width modulation", "io"},
    {"GPIO", "General purpose pins", "io"},
    {"IRQ", "Interrupt control", "system"},
    {"CLKGEN", "Clock generator", "system"},
    {"PLL", "Phase locked loops", "system"},
    {"ADC", "Analog input", "analog"},
    {"AUDIO", "Audio path", "audio"},
    {"SYNC", "Sync processor", "video"},
    {"HDR", "High dynamic range", "video"},
    {"OD", "Overdrive", "video"},
    {"SPI", "Serial flash", "io"},
    {"I2CM", "Two-wire master", "io"},
    {"WDT", "Watchdog", "system"},
    {"EFUSE", "Fuse bank", "system"},
    {"TCON", "Panel timing", "panel"},
    {"LVDS", "LVDS transmitter", "panel"},
    {"VBO", "Panel link", "panel"},
    {"DPRX", "DisplayPort input", "input"},
    {"HDMIRX", "HDMI input", "input"},
    {"AUXCH", "Aux channel", "input"},
    {"CEC", "Consumer control", "input"},
    {"EDID", "Display identification", "input"},
    {"PIP", "Picture in picture", "video"},
    {"BLEND", "Layer blend", "video"},
    {"CSC", "Colour space convert", "video"},
    {"SHARP", "Sharpness", "video"},
    {"NR", "Noise reduction", "video"},
    {"DEINT", "Deinterlacer", "video"},
    {"FRC", "Frame rate convert", "video"},
    {"DMA", "Memory transfer", "system"},
    {"TIMER", "Timers", "system"},
    {"UART", "Serial port", "io"},
    {"PAD", "Pad control", "io"},
    {"PMU", "Power management", "system"},
    {"TSENSE", "Temperature sense", "analog"},
    {"KEYPAD", "Key scan", "io"},
    {"IRRX", "Infrared receiver", "io"},
    {"BKLT", "Backlight", "panel"},
};

// 12 entries, whose tags add memory, security and test to those above.
constexpr GroupWord kWideBlocks[] = {
    {"VPU", "Video processing unit", "video"},
    {"GPU2D", "2D engine", "video"},
    {"MEMC", "Memory controller", "memory"},
    {"AXI", "Bus fabric", "system"},
    {"CRYPT", "Crypto engine", "security"},
    {"USBPHY", "USB PHY", "io"},
    {"PCIEP", "Serial link", "io"},
    {"HDCP", "Content protection", "security"},
    {"DSC", "Stream compression", "video"},
    {"SRAMC", "SRAM control", "memory"},
    {"RISC", "Risc core", "system"},
    {"MBIST", "Memory self test", "test"},
};

// Fifteen register words; some of them, such as EN, MODE, SEL and CNT, also appear among the field
// words.
constexpr std::string_view kRegisterWords[] = {"CTRL",  "CFG",  "STATUS", "MODE", "SEL",
                                               "THR",   "GAIN", "OFS",    "CNT",  "EN",
                                               "PARAM", "COEF", "DBG",    "FLAG", "LIMIT"};

// Twenty-four field words, each a single term without an underscore.
constexpr std::string_view kFieldWords[] = {"EN",     "MODE",  "SEL",    "DIV",   "GAIN",  "OFFSET",
                                            "THRESH", "POL",   "BYPASS", "CNT",   "LEVEL", "SHIFT",
                                            "PHASE",  "WIDTH", "DELAY",  "SWAP",  "INV",   "FORCE",
                                            "LOCK",   "FMT",   "STEP",   "RANGE", "SLOPE", "TRIM"};

// Ten words, each already two terms joined by an underscore, such as H_TOTAL.
constexpr std::string_view kCombinedWords[] = {"H_TOTAL",   "V_TOTAL",    "H_START",   "V_START",
                                               "H_WIDTH",   "V_HEIGHT",   "CLK_RATIO", "PIX_COUNT",
                                               "LINE_TIME", "FRAME_COUNT"};

}  // namespace

// The spans have dynamic extent, so callers take the size from the span rather than from its type.
std::span<const GroupWord> BlockWords() {
  return kBlocks;
}
std::span<const GroupWord> WideBlockWords() {
  return kWideBlocks;
}
std::span<const std::string_view> RegisterWords() {
  return kRegisterWords;
}
std::span<const std::string_view> FieldWords() {
  return kFieldWords;
}
// A caller may keep a returned string_view past the call, since it refers to a string literal.
std::span<const std::string_view> CombinedWords() {
  return kCombinedWords;
}

}  // namespace vorlik::datagen
