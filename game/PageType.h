#pragma once
// The four full-screen pages, by index into UiManager::pages.
#include <string>
#include <utility>
#include <vector>

#include "platform/data/FieldCodec.h"

enum class PageType : int { GamePlay = 0, Win = 1, Lose = 2, Start = 3 };

template <>
struct eng::EnumNames<PageType> {
  static std::vector<std::pair<std::string, int>> Get() {
    return {{"GamePlay", 0}, {"Win", 1}, {"Lose", 2}, {"Start", 3}};
  }
};
