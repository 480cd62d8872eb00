// Building a module file from its sources: the resource script with what it includes, the
// module definition, the quote collection; written whole or not at all.
#pragma once

#include "collection.h"
#include "diagnostic.h"

#include <string>
#include <vector>

enum class CollectionKind {
    Project, // the project's own collection files, held to every rule
    Fortune, // a user's fortune files, whose unfit quotes are left out with a warning
};

struct ModuleSources {
    std::string script;
    std::string definition; // "" for the defaults
    std::vector<std::string> collections;
    CollectionKind kind = CollectionKind::Project;
};

// What a failed build does with an output left by an earlier one.
enum class EarlierOutput {
    Remove, // in a build tree, so that nothing mistakes an earlier build for this one's
    Keep,   // a user's module, which a mistyped command must not lose
};

// Builds the module and writes it to output, through its links, replacing it whole. An output
// that is one of the inputs is never written. quotes receives the collection read, with its
// warnings.
bool WriteModule(const std::string &output, const ModuleSources &sources, EarlierOutput earlier,
                 Collection &quotes, Diagnostic &d);
