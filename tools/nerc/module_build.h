// Building a module file from its sources: the resource script with what it includes, the
// module definition, the quote collection; written whole or not at all.
#pragma once

#include "collection.h"
#include "diagnostic.h"

#include <functional>
#include <string>
#include <vector>

// Reads the quotes of the collection files into quotes; false, with d filled, when it fails.
using CollectionReader =
    std::function<bool(const std::vector<std::string> &files, Collection &quotes, Diagnostic &d)>;

struct ModuleSources {
    std::string script;
    std::string definition; // "" for the defaults
    std::vector<std::string> collections;
    CollectionReader read = ReadCollectionFiles; // the project's own files, held to every rule
};

// What a failed build does with an output left by an earlier one.
enum class EarlierOutput {
    Remove, // in a build tree, so that nothing mistakes an earlier build for this one's
    Keep,   // a user's module, which a mistyped command must not lose
};

// Builds the module and writes it to output, through its links, replacing it whole. An output
// that is one of the inputs is never written.
bool WriteModule(const std::string &output, const ModuleSources &sources, EarlierOutput earlier,
                 Diagnostic &d);
