// Building a module file: the script's resources, the collection's strings and the icons,
// linked into one NE image and written in place of the output.
#include "module_build.h"

#include "module_definition.h"
#include "ne_writer.h"
#include "output_file.h"
#include "quote_ids.h"
#include "rc_script.h"

#include <set>
#include <tuple>
#include <unistd.h>

namespace {

// Quote entries 1..N and the count entry come from the collection; the script may not take them.
bool AddCollection(const ModuleSources &sources, rc::ResourceScript &script, Diagnostic &d) {
    Collection quotes;
    if (!sources.read(sources.collections, quotes, d)) return false;
    const size_t n = quotes.entries.size();
    for (const auto &[id, text] : script.strings)
        if ((id >= 1 && id <= n) || id == IDS_QUOTE_COUNT)
            return Fail(d, sources.collections.front(), 0,
                        "string " + std::to_string(id) +
                            " is taken by the collection and the script");
    for (size_t i = 0; i < n; ++i)
        script.strings[static_cast<uint16_t>(i + 1)] = std::move(quotes.entries[i]);
    script.strings[IDS_QUOTE_COUNT] = std::to_string(n);
    return true;
}

bool AddIcons(const rc::ResourceScript &script, std::vector<ResourceData> &out, Diagnostic &d) {
    uint16_t nextImage = 1;
    for (const rc::IconResource &icon : script.icons) {
        std::vector<rc::IconImage> images;
        if (!rc::ReadIconSource(icon.path, images, d)) return false;
        out.push_back({ne::GroupIconType, icon.name, EncodeGroupIcon(images, nextImage)});
        for (const rc::IconImage &img : images)
            out.push_back({ne::IconType, {true, nextImage++, ""}, img.dib});
    }
    return true;
}

bool CheckUnique(const std::vector<ResourceData> &resources, const std::string &script,
                 Diagnostic &d) {
    std::set<std::tuple<uint16_t, bool, uint16_t, std::string>> seen;
    for (const auto &r : resources)
        if (!seen.emplace(r.type, r.name.isOrdinal, r.name.ordinal, r.name.name).second)
            return Fail(d, script, 0,
                        "resource " +
                            (r.name.isOrdinal ? std::to_string(r.name.ordinal) : r.name.name) +
                            " of type " + std::to_string(r.type) + " is defined twice");
    return true;
}

// Every file the build reads, as far as it got: the output may be none of them.
std::vector<std::string> InputsOf(const ModuleSources &sources, const rc::ResourceScript &script) {
    std::vector<std::string> inputs = {sources.script, sources.definition};
    inputs.insert(inputs.end(), sources.collections.begin(), sources.collections.end());
    inputs.insert(inputs.end(), script.includes.begin(), script.includes.end());
    for (const rc::IconResource &icon : script.icons)
        inputs.push_back(icon.path);
    return inputs;
}

bool Build(const ModuleSources &sources, std::string &image, std::vector<std::string> &inputs,
           Diagnostic &d) {
    rc::ResourceScript script;
    ModuleDefinition module;
    bool parsed = rc::ParseResourceScript(sources.script, script, d);
    inputs = InputsOf(sources, script);
    if (!parsed) return false;
    if (!sources.definition.empty() && !ParseModuleDefinition(sources.definition, module, d))
        return false;
    if (!sources.collections.empty() && !AddCollection(sources, script, d)) return false;
    std::vector<ResourceData> resources = EncodeStringBlocks(script.strings);
    script.strings.clear(); // in the blocks now, not held twice while the image is made
    if (!AddIcons(script, resources, d)) return false;
    for (const rc::Menu &m : script.menus)
        resources.push_back({ne::MenuType, m.name, EncodeMenu(m)});
    for (const rc::Dialog &g : script.dialogs)
        resources.push_back({ne::DialogType, g.name, EncodeDialog(g)});
    if (!CheckUnique(resources, sources.script, d)) return false;
    image = WriteNewExecutable(module, resources);
    return true;
}

} // namespace

bool WriteModule(const std::string &output, const ModuleSources &sources, EarlierOutput earlier,
                 Diagnostic &d) {
    OutputFile out;
    if (!ResolveOutputFile(output, out, d)) return false;
    std::vector<std::string> inputs = InputsOf(sources, {});
    std::string image;
    bool built = !IsOneOfTheInputs(out, inputs) && Build(sources, image, inputs, d);
    if (IsOneOfTheInputs(out, inputs)) return Fail(d, output, Problem::OutputIsInput);
    if (built && WriteOutputFile(out, image, d)) return true;
    if (out.exists && earlier == EarlierOutput::Remove) unlink(out.path.c_str());
    return false;
}
