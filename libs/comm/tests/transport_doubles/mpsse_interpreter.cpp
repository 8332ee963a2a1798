/*
 * Interprets each MPSSE packet in two passes. Decode turns the commands into Steps: the levels the
 * master sets on SCL and SDA, points where SDA is sampled, and literal replies. Run then plays the
 * Steps on a wire where SDA is low whenever either side pulls it, calling the slave handlers on
 * starts, stops and clock edges. The slave's state lasts across packets, since one I2C transfer
 * may span several writes. `error` keeps only the first rule broken, and decoding stops there.
 * InterpreterPort puts the interpreter behind the FtdiPort interface, and FtdiUsbDouble makes a
 * fresh one at each Open.
 */
#include "libs/comm/tests/transport_doubles/mpsse_interpreter.h"

#include <cstdio>

#include "libs/comm/transports/ftdi/mpsse_i2c.h"

namespace vorlik::commlib::test {

namespace mpsse = ftdi::mpsse;

namespace {

constexpr int kDeviceUnavailable = -666;  // libftdi's answer for a device that is gone

std::string Hex(uint8_t byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

}  // namespace

void MpsseInterpreter::Fail(std::string text) {
  if (error.empty()) error = std::move(text);
}

bool MpsseInterpreter::MasterScl() const {
  // A pin not set as an output is released and reads high; only a driven pin can be low.
  return (direction_ & mpsse::kScl) ? (value_ & mpsse::kScl) != 0 : true;
}

bool MpsseInterpreter::MasterSda() const {
  return (direction_ & mpsse::kSdaOut) ? (value_ & mpsse::kSdaOut) != 0 : true;
}

void MpsseInterpreter::ClockOut(bool bit, std::vector<Step>& steps) {
  // Each bit needs SCL both driven and low before it is clocked.
  if (MasterScl() || !(direction_ & mpsse::kScl)) Fail("data clocked while SCL is not held low");
  if (!(direction_ & mpsse::kSdaOut)) Fail("data clocked out with SDA not driven");
  // Only the SDA output bit of the value register changes; the other pins keep their levels.
  value_ = static_cast<uint8_t>((value_ & ~mpsse::kSdaOut) | (bit ? mpsse::kSdaOut : 0));
  // Data set while SCL is low, held through the high phase (three-phase clocking).
  steps.push_back({Step::Lines, false, MasterSda()});
  steps.push_back({Step::Lines, true, MasterSda()});
  steps.push_back({Step::Lines, false, MasterSda()});
}

void MpsseInterpreter::ClockIn(bool lastBit, std::vector<Step>& steps) {
  if (MasterScl() || !(direction_ & mpsse::kScl)) Fail("data clocked while SCL is not held low");
  steps.push_back({Step::Lines, true, MasterSda()});
  // The sample sits between the rise and the fall, so SDA is read while SCL is high. `lastBit`
  // closes a byte so that Run can queue it as a reply.
  steps.push_back({Step::Sample, true, true, lastBit});
  steps.push_back({Step::Lines, false, MasterSda()});
}

void MpsseInterpreter::Decode(std::span<const uint8_t> commands, std::vector<Step>& steps) {
  using namespace mpsse;
  size_t i = 0;
  auto take = [&](size_t count) -> std::span<const uint8_t> {
    if (i + count > commands.size()) {
      // The message names the byte just before the missing operands, which for the first take is
      // the command itself. Moving `i` to the end stops the decode loop.
      Fail("command " + Hex(commands[i - 1]) + " cut short by the end of the packet");
      i = commands.size();
      return {};
    }
    std::span<const uint8_t> operands = commands.subspan(i, count);
    i += count;
    return operands;
  };
  while (i < commands.size() && error.empty()) {
    const uint8_t command = commands[i++];
    switch (command) {
      case kSetLowPins: {
        auto operands = take(2);
        if (operands.empty()) break;
        value_ = operands[0];
        direction_ = operands[1];
        // A line may be high only by being an input; a value bit set on a pin that is also set as
        // an output drives that line high and fails.
        if (value_ & direction_ & (kScl | kSdaOut))
          Fail("SCL or SDA driven high: the lines are open drain, let go to be high");
        steps.push_back({Step::Lines, MasterScl(), MasterSda()});
        break;
      }
      case kSetDivisor: {
        auto operands = take(2);
        // The divisor comes low byte first: operands 0x2B 0x00 give 43.
        if (!operands.empty()) divisor = static_cast<uint16_t>(operands[0] | operands[1] << 8);
        break;
      }
      case kDivideBy5Off:
        divideBy5 = false;
        break;
      case kThreePhaseOn:
        threePhase = true;
        break;
      case kAdaptiveClockOff:
      case kLoopbackOff:
      case kSendImmediate:
        break;
      case kClockBytesOutFalling: {
        auto length = take(2);
        if (length.empty()) break;
        // The length field holds the count minus one, low byte first: 0x00 0x00 clocks out one
        // byte. Each byte goes out most significant bit first.
        auto data = take(static_cast<size_t>(length[0] | length[1] << 8) + 1);
        for (uint8_t byte : data)
          for (int bit = 7; bit >= 0; --bit) ClockOut((byte >> bit) & 1, steps);
        break;
      }
      case kClockBitsOutFalling: {
        auto operands = take(2);
        if (operands.empty()) break;
        const int bits = operands[0] + 1;
        if (bits > 8) Fail("more than 8 bits in one bit command");
        // The field holds the bit count minus one, and the bits come from the top of the data
        // byte: operands {0, 0x80} clock out a single 1, the shape of an acknowledge or a
        // not-acknowledge.
        for (int bit = 7; bit > 7 - bits; --bit) ClockOut((operands[1] >> bit) & 1, steps);
        break;
      }
      case kClockBytesInRising: {
        auto length = take(2);
        if (length.empty()) break;
        const size_t bytes = static_cast<size_t>(length[0] | length[1] << 8) + 1;
        // Every eighth sample closes a byte, so reading n bytes queues n replies.
        for (size_t bit = 0; bit < bytes * 8; ++bit) ClockIn(bit % 8 == 7, steps);
        break;
      }
      case kClockBitsInRising: {
        auto operands = take(1);
        if (operands.empty()) break;
        const int bits = operands[0] + 1;
        if (bits > 8) Fail("more than 8 bits in one bit command");
        for (int bit = 0; bit < bits; ++bit) ClockIn(bit == bits - 1, steps);
        break;
      }
      case kBadCommand:
        // The chip answers a bad command with kBadCommandReply and then the command byte, queued
        // in order among any sampled bytes.
        steps.push_back({Step::Reply, true, true, false, kBadCommandReply});
        steps.push_back({Step::Reply, true, true, false, command});
        break;
      default:
        Fail("command " + Hex(command) + " is not one I2C needs");
        break;
    }
  }
}

void MpsseInterpreter::Execute(std::span<const uint8_t> commands) {
  std::vector<Step> steps;
  Decode(commands, steps);
  Run(steps);
}

void MpsseInterpreter::Run(const std::vector<Step>& steps) {
  // A byte left pending by the previous packet is loaded before its clocks run. An index of -1
  // wraps, so LoadByte's search starts at step 0.
  if (loadPending_) LoadByte(steps, static_cast<size_t>(-1));
  for (size_t index = 0; index < steps.size(); ++index) {
    const Step& step = steps[index];
    if (step.kind == Step::Reply) {
      replies.push_back(step.reply);
      continue;
    }
    if (step.kind == Step::Sample) {
      // The levels on the bus: SDA is low when either side pulls it low.
      sampled_ = (sampled_ << 1) | ((masterSda_ && slaveSda_) ? 1 : 0);
      if (step.lastBit) {
        replies.push_back(static_cast<uint8_t>(sampled_));
        sampled_ = 0;
      }
      continue;
    }
    const bool sclBefore = scl_;
    const bool sdaBefore = masterSda_ && slaveSda_;
    scl_ = step.scl;
    masterSda_ = step.sda;
    const bool sdaAfter = masterSda_ && slaveSda_;
    // SDA changing while SCL stays high is a start if it falls or a stop if it rises. Otherwise
    // only SCL's edges matter, and SDA changing while SCL is low is neither.
    if (sclBefore && scl_ && sdaBefore != sdaAfter) {
      if (sdaAfter)
        OnStop();
      else
        OnStart();
    } else if (!sclBefore && scl_) {
      OnRise(sdaAfter);
    } else if (sclBefore && !scl_) {
      OnFall(steps, index);
    }
  }
}

void MpsseInterpreter::OnStart() {
  if (refused_ == Refused::Byte)
    Fail("a repeated start after a refused byte: the slave would carry out the frame");
  // A start, repeated or not, clears any refusal and any pending load and sets the slave to
  // receive an address with SDA released.
  refused_ = Refused::Nothing;
  loadPending_ = false;
  phase_ = Phase::Receive;
  started_ = true;
  addressByte_ = true;
  bitCount_ = 0;
  shift_ = 0;
  slaveSda_ = true;
}

void MpsseInterpreter::OnStop() {
  // The slave model hears a stop only after a start it saw.
  if (started_)
    bus_.Stop();
  else
    Fail("stop without a start");
  started_ = false;
  refused_ = Refused::Nothing;
  loadPending_ = false;
  phase_ = Phase::Idle;
  slaveSda_ = true;
}

void MpsseInterpreter::OnRise(bool sda) {
  if (phase_ == Phase::Receive) {
    // Bits past the eighth are not shifted in: the ninth rise is the acknowledge clock and is only
    // counted.
    if (bitCount_ < 8) shift_ = static_cast<uint8_t>(shift_ << 1 | (sda ? 1 : 0));
    ++bitCount_;
  } else if (phase_ == Phase::Transmit) {
    // On the ninth rise the master's SDA level is its acknowledge; low means it wants another
    // byte.
    if (transmitBit_ == 8) masterAcknowledged_ = !sda;
    ++transmitBit_;
  }
  // A clock on an idle bus (as a start sequence may begin with) is nothing to a slave.
}

void MpsseInterpreter::OnFall(const std::vector<Step>& steps, size_t index) {
  if (refused_ == Refused::Address) Fail("clocks after a refused address");
  if (phase_ == Phase::Receive) {
    if (bitCount_ == 8) {
      // The byte is in: the slave answers on the ninth clock.
      if (addressByte_) {
        // The address byte carries the read bit in bit 0. The model's Start decides the
        // acknowledge, and that bit decides the direction.
        acknowledged_ = bus_.Start(shift_);
        reading_ = shift_ & 1;
      } else {
        acknowledged_ = bus_.WriteByte(shift_);
      }
      // The slave pulls SDA low from this fall through the ninth clock's high phase to
      // acknowledge.
      slaveSda_ = !acknowledged_;
    } else if (bitCount_ == 9) {
      slaveSda_ = true;
      // After a refusal the slave ignores the bus until a start or stop, and `refused_` records
      // what was refused for the checks above.
      if (!acknowledged_) {
        phase_ = Phase::Ignore;
        refused_ = addressByte_ ? Refused::Address : Refused::Byte;
      } else if (addressByte_ && reading_) {
        phase_ = Phase::Transmit;
        LoadByte(steps, index);
      } else {
        // After an acknowledged address for writing, or an acknowledged data byte, the next byte
        // starts from zero.
        addressByte_ = false;
        bitCount_ = 0;
        shift_ = 0;
      }
    }
  } else if (phase_ == Phase::Transmit) {
    if (transmitBit_ < 8) {
      // `transmitBit_` counts the rises already done. After the first rise this puts bit 6 out,
      // since LoadByte already set bit 7.
      slaveSda_ = (transmit_ >> (7 - transmitBit_)) & 1;
    } else if (transmitBit_ == 8) {
      slaveSda_ = true;  // the master's acknowledge
    } else if (masterAcknowledged_) {
      // The master acknowledged after the ninth clock, so the next byte is loaded and put out.
      LoadByte(steps, index);
    } else {
      phase_ = Phase::Ignore;
      slaveSda_ = true;
    }
  }
}

// The slave model wants to know whether the byte it sends is the last; the master tells on the
// ninth clock from here. A packet that ends before the byte's first clock leaves the byte to the
// next packet, which holds all of its clocks; nothing samples SDA in between.
void MpsseInterpreter::LoadByte(const std::vector<Step>& steps, size_t index) {
  bool scl = scl_;
  int rises = 0;
  for (size_t next = index + 1; next < steps.size(); ++next) {
    const Step& step = steps[next];
    if (step.kind != Step::Lines) continue;
    // Rises are counted from the step after `index`. The ninth is the master's acknowledge clock
    // of this byte, and its SDA level tells the model whether another byte is wanted: low means
    // yes.
    if (!scl && step.scl && ++rises == 9) {
      transmit_ = bus_.ReadByte(!step.sda);
      transmitBit_ = 0;
      slaveSda_ = (transmit_ >> 7) & 1;
      loadPending_ = false;
      return;
    }
    scl = step.scl;
  }
  // Some of the byte's clocks are in this packet but its acknowledge is not. With no clocks at
  // all, the load waits for the next packet with SDA released.
  if (rises > 0) Fail("a byte read whose acknowledge is not in the same packet");
  loadPending_ = true;
  slaveSda_ = true;
}

std::vector<ftdi::FtdiDevice> FtdiUsbDouble::Find(std::string*) {
  return devices;
}

namespace {

class InterpreterPort : public ftdi::FtdiPort {
 public:
  InterpreterPort(FtdiUsbDouble& usb, std::shared_ptr<MpsseInterpreter> mpsse)
      : usb_(usb), mpsse_(std::move(mpsse)) {}

  int Write(std::span<const uint8_t> bytes) override {
    // The write that comes after `unplugAfterWrites` writes fails. With 2, writes one and two run
    // and the third fails. The device list is emptied so Find no longer lists it, and every later
    // call answers kDeviceUnavailable.
    if (gone_ || usb_.writes == usb_.unplugAfterWrites) {
      gone_ = true;
      usb_.devices.clear();
      return kDeviceUnavailable;
    }
    ++usb_.writes;
    mpsse_->Execute(bytes);
    return static_cast<int>(bytes.size());
  }
  int Read(std::span<uint8_t> buffer) override {
    if (gone_) return kDeviceUnavailable;
    // A silent chip leaves its replies queued; a later read that is not silent still gets them.
    if (usb_.silent) return 0;
    size_t count = 0;
    // Hands out queued replies in order, at most the buffer's size, and returns their count, which
    // is 0 when nothing is queued.
    for (; count < buffer.size() && !mpsse_->replies.empty(); ++count) {
      buffer[count] = mpsse_->replies.front();
      mpsse_->replies.pop_front();
    }
    return static_cast<int>(count);
  }
  std::string ErrorText() const override { return gone_ ? "USB device unavailable" : ""; }

 private:
  FtdiUsbDouble& usb_;
  std::shared_ptr<MpsseInterpreter> mpsse_;
  bool gone_ = false;
};

}  // namespace

std::unique_ptr<ftdi::FtdiPort> FtdiUsbDouble::Open(unsigned index, unsigned, unsigned,
                                                    OpenFailure* failure) {
  if (index >= devices.size()) {
    if (failure) *failure = {kFtdiNoDevice, "no such device"};
    return nullptr;
  }
  ++opens;
  // Each Open replaces `mpsse` with a fresh interpreter, so no wire state carries over from an
  // earlier port. The port and the test share that interpreter.
  mpsse = std::make_shared<MpsseInterpreter>(bus_);
  return std::make_unique<InterpreterPort>(*this, mpsse);
}

ftdi::FtdiDevice TestFt232h() {
  ftdi::FtdiDevice device;
  device.productId = 0x6014;
  device.chip = "FT232H";
  device.mpsseInterfaces = 1;
  device.description = "Single RS232-HS";
  device.serial = "FT7TEST1";
  device.usbBus = 1;
  device.usbAddress = 9;
  return device;
}

}  // namespace vorlik::commlib::test
