/*
 * Finds the candidate nearest a word by optimal string alignment distance, keeping one only within
 * a quarter of its own length.
 */
#include "base/nearest_word.h"

#include <algorithm>

namespace tef {

std::size_t EditDistance(std::string_view a, std::string_view b) {
  // Rows i-2, i-1 and i of the optimal string alignment table.
  std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t substitution = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      row[j] = std::min({previous[j] + 1, row[j - 1] + 1, substitution});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        row[j] = std::min(row[j], before[j - 2] + 1);
      }
    }
    // Rotates the rows so that previous holds the row just built and the old i-2 row becomes
    // scratch; when a is empty, previous is still the first row, giving b.size().
    std::swap(before, previous);
    std::swap(previous, row);
  }
  return previous[b.size()];
}

std::optional<std::string> NearestWord(std::string_view word,
                                       const std::vector<std::string_view>& candidates) {
  std::optional<std::string> nearest;
  std::size_t best = 0;
  for (std::string_view candidate : candidates) {
    const std::size_t distance = EditDistance(word, candidate);
    if (distance == 0) return std::nullopt;
    // The limit scales with the candidate: "build" (5) allows 1, so "biuld" qualifies; the strict
    // comparison keeps the first of equals.
    const std::size_t allowed = std::max<std::size_t>(1, candidate.size() / 4);
    if (distance > allowed || (nearest && distance >= best)) continue;
    nearest = std::string(candidate);
    best = distance;
  }
  return nearest;
}

}  // namespace tef
