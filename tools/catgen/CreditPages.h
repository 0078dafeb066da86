#pragma once
// The credits' pages in the credits' page language: the title rising through
// the sign, the logo in and out, who made the game, the waving creature, the
// player's thanks, a page for the adventure's trophy and one for a full shelf,
// and the end under the stars; together they use every key of the language.

#include <string>
#include <vector>

namespace Kova::CatGen {

std::vector<std::vector<std::string>> CreditPages();

} // namespace Kova::CatGen
