// The known word a mistyped one most likely meant, for "did you mean"
// hints of command lines: the nearest by edit distance, counting a swap of
// two neighbouring characters as one edit ("biuld" is one edit from
// "build"), and only when it is near enough to be a typing slip.
#ifndef TEF_BASE_NEAREST_WORD_H_
#define TEF_BASE_NEAREST_WORD_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tef {

// Insertions, deletions, substitutions and swaps of neighbours, byte by byte.
std::size_t EditDistance(std::string_view a, std::string_view b);

// The candidate nearest to word, when at most a quarter of its characters
// (and at least one) need editing; the first of equals wins. Empty when
// none is that near, or word is one of them.
std::optional<std::string> NearestWord(std::string_view word,
                                       const std::vector<std::string_view>& candidates);

}  // namespace tef

#endif  // TEF_BASE_NEAREST_WORD_H_
