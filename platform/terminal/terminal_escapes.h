// Escape strings that reach the line editor as characters because ncurses
// knows no key for them: control sequences (CSI, mouse reports among them),
// the old mouse reports (CSI M and three bytes), SS2 and SS3, the strings OSC, DCS, SOS, PM and APC
// up to their end (BEL or ST), other escape sequences and Alt+key (ESC and one character). Each is
// consumed whole and dropped, never typed in part, after ECMA-48: a C0
// control inside a sequence ends it and counts as typed, CAN and SUB cancel
// a string, and an ESC inside a string starts the next sequence. The 7-bit
// and the C1 (U+0080 to U+009F) introducers are both known.
//
// Characters are fed one at a time as they arrive, so a string split over
// several reads is consumed all the same; the caller ends a string that
// stops arriving (escapeWaitMilliseconds).
#pragma once

struct EscapeDecoder {
  enum class State {
    Idle,             // not in an escape string
    Escape,           // after ESC
    Intermediate,     // ESC and intermediates (0x20 to 0x2F)
    ControlSequence,  // CSI: parameters and intermediates up to the final
    SingleShift,      // SS2 or SS3: one character follows
    ControlString,    // OSC, DCS, SOS, PM, APC: up to BEL or ST
    StringEscape,     // an ESC inside a string: ST when '\' follows
    MouseReport,      // CSI M of the old mouse protocol: three bytes follow
  };
  State state = State::Idle;
  int count = 0;  // characters of a control sequence so far, or of a mouse
                  // report still to come

  bool active() const { return state != State::Idle; }
};

enum class EscapeStep {
  Outside,   // no escape string: the character is typed as usual
  Inside,    // consumed: the string goes on
  Complete,  // consumed: it ended the string
  Broken,    // the string ended before this character, which is not
             // consumed: feed it again
};

EscapeStep feedEscape(EscapeDecoder& decoder, char32_t cp);

// How long the decoder waits for the next character before the string it
// is in counts as ended: briefly after a lone ESC (the Esc key), long
// enough inside a sequence for a paste that arrives in pieces.
int escapeWaitMilliseconds(const EscapeDecoder& decoder);
