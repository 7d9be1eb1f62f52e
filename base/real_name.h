// Name resolution: a file reference of the form alias, "#", file name turns
// into the file's path through the process-wide alias registry.
//
// The registry (tAlias: alias names in upper case, sorted, each with the index
// of its path in tPath) starts empty; nothing in the program fills it, hosts
// and tests register aliases. Every file open of the record-file library
// passes its name through GetRealName.
#ifndef TEF_BASE_REAL_NAME_H_
#define TEF_BASE_REAL_NAME_H_

#include <string>

namespace tef {

// The alias end symbol of references.
inline constexpr char aliasEndSimv = '#';

// name without "#" comes back unchanged. Otherwise the alias before the first
// "#" (upper-cased, blanks trimmed) and the rest after it (blanks trimmed)
// give GetAliasPath(alias) followed directly by the rest, or the upper-cased
// alias alone when the rest is empty.
// Raises ZError(name, 6) when both are empty and ZError(alias, 7) from
// GetAliasPath.
std::string GetRealName(const std::string& name);

// The path registered for alias (compared in upper case). A path beginning
// with the Russian marker 0x04 is bilingual: the result is its part for LangIF.
// Raises ZError(alias, 7) for an alias that is not registered.
std::string GetAliasPath(const std::string& alias);

// Registers alias (stored upper-cased) with path, replacing the path of an
// alias already registered.
void RegisterAlias(const std::string& alias, const std::string& path);
// Empties the registry.
void ClearAliases();

}  // namespace tef

#endif  // TEF_BASE_REAL_NAME_H_
