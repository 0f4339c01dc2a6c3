#pragma once
// Where an entry of a record file stands and what the inspector calls it,
// for the messages of reading and checking a record file: the member's path
// in the file (welds[0].findings[1].value), the weld and finding as the
// window numbers them ("Naht N1, Befund 2") and the entry's own name in the
// words of the window and of the printed record ("Messwert").

#include "record/JsonTree.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>

namespace veltrano::record::places {

// A value from the file in a message: at most a few dozen characters, its
// control characters written out (a NUL would cut the message short).
std::string quoted(const std::string& s);

// How a value reads in a message: a number or text as written, else its kind.
std::string shown(const JsonNode& n);

// A member of the file: its path, and for the inspector the weld and finding
// it belongs to and the entry's own name.
struct Field {
    std::string path;    // welds[0].findings[1].value
    std::string place;   // Naht N1, Befund 2
    std::string subject; // Messwert

    Field member(const std::string& key, std::string word) const
    {
        return {path.empty() ? key : path + "." + key, place, std::move(word)};
    }
    // The message with the entry it concerns in front: "Messwert muss …".
    std::string said(const std::string& message) const { return subject.empty() ? message : subject + " " + message; }
};

// Throws the RecordError of file for the entry f.
[[noreturn]] void failAt(const std::string& file, const Field& f, const std::string& message);

// The members each object knows, and what the inspector calls them.
struct Word {
    const char* key;
    const char* word;
};
using Words = std::initializer_list<Word>;

extern const Words kInspectionWords;
extern const Words kWeldWords;
extern const Words kFindingWords;

// The inspector's word for key, else the key itself.
std::string wordOf(const Words& words, const std::string& key);

// The inspection's header, "Prüfauftrag" in the window.
Field inspectionField();

// A weld as the inspector knows it: by its id, or by its place in the list
// where it has no id of its own (none, an empty one, or that of another
// weld).
std::string weldPlace(const std::string* id, std::size_t index);
Field weldField(const std::string* id, std::size_t index);

// The findings of a weld are counted from 1, as the window numbers them.
Field findingField(const Field& weld, std::size_t index);

inline constexpr int kLastRecord = 89;

// "muss eine Nummer von 1 bis 89 sein, gefunden …"
std::string recordRangeText(const std::string& found);

} // namespace veltrano::record::places
