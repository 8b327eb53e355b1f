#include "platform/terminal/terminal_escapes.h"

#include "platform/terminal/terminal_keys.h"
#include "platform/text/utf8.h"

namespace {

using State = EscapeDecoder::State;

constexpr char32_t kEscape = 0x1B;
constexpr char32_t kBell = 0x07;
constexpr char32_t kCancel = 0x18;
constexpr char32_t kSubstitute = 0x1A;
constexpr char32_t kStringTerminator = 0x9C;

// After a lone ESC: the Esc key, or a sequence whose rest is late.
constexpr int kLoneEscapeMilliseconds = 300;
// Inside a sequence or string: a paste's pieces come far faster.
constexpr int kInsideMilliseconds = 2000;

bool isIntermediate(char32_t cp) { return cp >= 0x20 && cp <= 0x2F; }
bool isParameter(char32_t cp) { return cp >= 0x30 && cp <= 0x3F; }

// What a character starts from Idle: ESC or a C1 introducer.
State startedBy(char32_t cp) {
  switch (cp) {
    case kEscape:
      return State::Escape;
    case 0x9B:  // CSI
      return State::ControlSequence;
    case 0x8E:  // SS2
    case 0x8F:  // SS3
      return State::SingleShift;
    case 0x90:  // DCS
    case 0x98:  // SOS
    case 0x9D:  // OSC
    case 0x9E:  // PM
    case 0x9F:  // APC
      return State::ControlString;
    default:
      return State::Idle;
  }
}

// The character after ESC.
EscapeStep afterEscape(EscapeDecoder& decoder, char32_t cp) {
  switch (cp) {
    case '[':
      decoder.state = State::ControlSequence;
      decoder.count = 0;
      return EscapeStep::Inside;
    case 'N':
    case 'O':
      decoder.state = State::SingleShift;
      return EscapeStep::Inside;
    case ']':
    case 'P':
    case 'X':
    case '^':
    case '_':
      decoder.state = State::ControlString;
      return EscapeStep::Inside;
    default:
      break;
  }
  if (isControlCharacter(cp)) {
    decoder.state = State::Idle;
    return EscapeStep::Broken;
  }
  if (isIntermediate(cp)) {
    decoder.state = State::Intermediate;
    return EscapeStep::Inside;
  }
  // A final byte, or Alt and a key.
  decoder.state = State::Idle;
  return EscapeStep::Complete;
}

}  // namespace

EscapeStep feedEscape(EscapeDecoder& decoder, char32_t cp) {
  switch (decoder.state) {
    case State::Idle:
      decoder.state = startedBy(cp);
      decoder.count = 0;
      return decoder.active() ? EscapeStep::Inside : EscapeStep::Outside;
    case State::MouseReport:
      // The bytes are button and position, whatever they look like.
      if (--decoder.count > 0) return EscapeStep::Inside;
      decoder.state = State::Idle;
      return EscapeStep::Complete;
    case State::Escape:
      return afterEscape(decoder, cp);
    case State::Intermediate:
    case State::ControlSequence:
    case State::SingleShift:
      if (isControlCharacter(cp)) {
        decoder.state = State::Idle;
        return EscapeStep::Broken;
      }
      if (decoder.state == State::ControlSequence && decoder.count++ == 0 && cp == 'M') {
        decoder.state = State::MouseReport;
        decoder.count = 3;
        return EscapeStep::Inside;
      }
      if (decoder.state != State::SingleShift &&
          (isIntermediate(cp) || (decoder.state == State::ControlSequence && isParameter(cp)))) {
        return EscapeStep::Inside;
      }
      // The final byte; anything else ends the sequence as malformed.
      decoder.state = State::Idle;
      return EscapeStep::Complete;
    case State::ControlString:
      if (cp == kEscape) {
        decoder.state = State::StringEscape;
        return EscapeStep::Inside;
      }
      if (cp == kBell || cp == kStringTerminator || cp == kCancel || cp == kSubstitute) {
        decoder.state = State::Idle;
        return EscapeStep::Complete;
      }
      return EscapeStep::Inside;
    case State::StringEscape:
      if (cp == '\\') {
        decoder.state = State::Idle;
        return EscapeStep::Complete;
      }
      // The ESC ended the string and starts what follows.
      return afterEscape(decoder, cp);
  }
  return EscapeStep::Outside;
}

int escapeWaitMilliseconds(const EscapeDecoder& decoder) {
  return decoder.state == State::Escape ? kLoneEscapeMilliseconds : kInsideMilliseconds;
}
