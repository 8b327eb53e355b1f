#pragma once

// The states of the program loop.
enum class FlowState {
  Start,
  Settings,
  InputMenu,
  DirectCostCheck,
  Calculation,
  PrintQuestion,
  QuitQuestion,
  PaperChoice,
  MarginEntry,
  Printing,
  FinalQuestion,
  End,
};
