// Front ends for engine tests that load and render without a user to ask: an overwrite is
// always declined, and a message is either ignored or, where none may come, a failure.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "naming/front_end.h"

namespace quillfen::test {

/// Ignores every message.
class NoQuestions : public TFrontEnd {
 public:
  void ShowMessage(const std::string&) override {}
  bool AskOverwrite(const std::string&, const std::string&) override { return false; }
};

/// Fails the test on any message, showing its text.
class NoMessagesExpected : public NoQuestions {
 public:
  void ShowMessage(const std::string& text) override { ADD_FAILURE() << text; }
};

}  // namespace quillfen::test
