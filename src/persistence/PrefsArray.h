#pragma once
// Lists of values kept as one text value of the settings store. The encoding
// is part of the save format (docs/save-format.md):
//   numbers  Base64 of a type byte (0 float, 1 int) and 4 bytes per element,
//            least significant first
//   texts    Base64 of a header (type byte 3, then one length byte per element,
//            in UTF-16 code units), "|", then the elements back to back

#include <string>
#include <string_view>
#include <vector>

namespace pf {
class SettingsStore;
}

namespace PrefsArray {

void SetIntArray(pf::SettingsStore& store, std::string_view key, const std::vector<int>& values);
void SetFloatArray(pf::SettingsStore& store, std::string_view key, const std::vector<float>& values);
// Refused, with a logged line and the key left as it was, when an element is
// 256 code units or longer. False then.
bool SetStringArray(pf::SettingsStore& store, std::string_view key, const std::vector<std::string>& values);

// An absent key reads as an empty list. A damaged value also reads as an
// empty list; `problem` then says why, and is empty otherwise.
template <class T> struct Read {
    std::vector<T> values;
    std::string problem;
};
Read<int> ReadIntArray(const pf::SettingsStore& store, std::string_view key);
Read<float> ReadFloatArray(const pf::SettingsStore& store, std::string_view key);
Read<std::string> ReadStringArray(const pf::SettingsStore& store, std::string_view key);

// The same, logging the problem as an error line.
std::vector<int> GetIntArray(const pf::SettingsStore& store, std::string_view key);
std::vector<float> GetFloatArray(const pf::SettingsStore& store, std::string_view key);
std::vector<std::string> GetStringArray(const pf::SettingsStore& store, std::string_view key);

} // namespace PrefsArray
