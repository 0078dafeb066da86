// The XML reader against libexpat on the same generated resource manifest of
// about 1 MB: from a wide string (as properties files are read), from a file
// (as the manifest is read), and expat from the bytes in memory, its handler
// keeping each element's name and attributes as a caller would. Before the
// timing both must read the same start tags with the same attributes.

#include "bench/PairRatios.h"
#include "framework/resources/XMLParser.h"

#include <benchmark/benchmark.h>
#include <expat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>

using namespace Kova;

namespace {

const std::string& Manifest()
{
    static const std::string text = [] {
        std::string out = "<?xml version=\"1.0\"?>\n<!-- generated manifest -->\n<ResourceManifest>\n";
        int id = 0;
        for (int group = 0; out.size() < 1000000; ++group) {
            out += "  <Resources id=\"Group" + std::to_string(group) + "\">\n";
            out += "    <SetDefaults path=\"images/group" + std::to_string(group) + "\" idprefix=\"IMAGE_\"/>\n";
            for (int i = 0; i < 40; ++i, ++id) {
                const std::string n = std::to_string(id);
                out += "    <Image id=\"PICTURE_" + n + "\" path=\"picture_" + n +
                       ".png\" nopal=\"\" alphacolor=\"ff00ff\" rows=\"2\" cols=\"4\" anim=\"loop\" framedelay=\"3\""
                       " framemap=\"0,1,2,3,2,1\"/>\n";
                out += "    <Sound id=\"SOUND_" + n + "\" path=\"sounds/effect_" + n +
                       ".ogg\" volume=\"0.75\" pan=\"-200\"></Sound>\n";
            }
            out += "    <Font id=\"FONT_" + std::to_string(group) + "\" path=\"fonts/main.txt\" tags=\"Big, Bold\"/>\n";
            out += "  </Resources>\n";
        }
        out += "</ResourceManifest>\n";
        return out;
    }();
    return text;
}

const std::string& ManifestFile()
{
    // Never destroyed, so the clean-up at exit can still read it.
    static const std::string& path = *new std::string([] {
        const std::string name = "/tmp/kova-bench-manifest-" + std::to_string(getpid()) + ".xml";
        if (std::FILE* file = std::fopen(name.c_str(), "wb")) {
            std::fwrite(Manifest().data(), 1, Manifest().size(), file);
            std::fclose(file);
        }
        std::atexit([] { std::remove(ManifestFile().c_str()); });
        return name;
    }());
    return path;
}

long long ReadAll(XMLParser& parser)
{
    long long starts = 0;
    XMLElement element;
    while (parser.NextElement(element))
        starts += element.kind == XMLElement::START_TAG;
    return parser.HasFailed() ? -1 : starts;
}

void BM_XMLParser_String(benchmark::State& state)
{
    const std::wstring wide(Manifest().begin(), Manifest().end());
    long long starts = 0;
    for (auto _ : state) {
        XMLParser parser;
        parser.SetStringSource(wide);
        starts = ReadAll(parser);
        benchmark::DoNotOptimize(starts);
    }
    state.counters["elements"] = static_cast<double>(starts);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Manifest().size()));
}
BENCHMARK(BM_XMLParser_String)->Unit(benchmark::kMillisecond);

void BM_XMLParser_File(benchmark::State& state)
{
    long long starts = 0;
    for (auto _ : state) {
        XMLParser parser;
        if (!parser.OpenFile(ManifestFile())) {
            state.SkipWithError("cannot write the manifest");
            break;
        }
        starts = ReadAll(parser);
        benchmark::DoNotOptimize(starts);
    }
    state.counters["elements"] = static_cast<double>(starts);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Manifest().size()));
}
BENCHMARK(BM_XMLParser_File)->Unit(benchmark::kMillisecond);

// What an expat user keeps of a start tag: its name and attributes, in
// strings reused from tag to tag.
struct ExpatTag {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::size_t attributeCount = 0;
    long long starts = 0;
    // Each tag as "name a=v b=v", when recording for the check.
    std::vector<std::string>* record = nullptr;
};

long long ExpatRead(ExpatTag& tag)
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &tag);
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char* name, const XML_Char** attributes) {
            ExpatTag& tag = *static_cast<ExpatTag*>(data);
            ++tag.starts;
            tag.name.assign(name);
            tag.attributeCount = 0;
            for (const XML_Char** a = attributes; *a; a += 2, ++tag.attributeCount) {
                if (tag.attributeCount == tag.attributes.size())
                    tag.attributes.emplace_back();
                tag.attributes[tag.attributeCount].first.assign(a[0]);
                tag.attributes[tag.attributeCount].second.assign(a[1]);
            }
            if (tag.record) {
                std::string line = tag.name;
                for (std::size_t i = 0; i < tag.attributeCount; ++i)
                    line += " " + tag.attributes[i].first + "=" + tag.attributes[i].second;
                tag.record->push_back(line);
            }
        },
        [](void*, const XML_Char*) {});
    XML_SetCharacterDataHandler(parser, [](void*, const XML_Char*, int) {});
    const bool failed =
        XML_Parse(parser, Manifest().data(), static_cast<int>(Manifest().size()), 1) == XML_STATUS_ERROR;
    XML_ParserFree(parser);
    return failed ? -1 : tag.starts;
}

void BM_Expat_Memory(benchmark::State& state)
{
    long long starts = 0;
    for (auto _ : state) {
        ExpatTag tag;
        starts = ExpatRead(tag);
        benchmark::DoNotOptimize(starts);
    }
    state.counters["elements"] = static_cast<double>(starts);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Manifest().size()));
}
BENCHMARK(BM_Expat_Memory)->Unit(benchmark::kMillisecond);

// Both readers' start tags, each with its attributes in the order written.
Kova::Bench::CheckResult SameTags()
{
    std::vector<std::string> ours;
    XMLParser parser;
    parser.SetStringSource(std::wstring(Manifest().begin(), Manifest().end()));
    XMLElement element;
    while (parser.NextElement(element)) {
        if (element.kind != XMLElement::START_TAG)
            continue;
        std::string line = element.value;
        for (const std::string& name : element.attributeOrder)
            line += " " + name + "=" + *element.FindAttribute(name);
        ours.push_back(line);
    }
    if (parser.HasFailed())
        return "the reader failed";
    std::vector<std::string> reference;
    ExpatTag tag;
    tag.record = &reference;
    if (ExpatRead(tag) < 0)
        return "expat failed";
    if (ours.size() != reference.size())
        return std::to_string(ours.size()) + " start tags against expat's " + std::to_string(reference.size());
    for (std::size_t i = 0; i < ours.size(); ++i)
        if (ours[i] != reference[i])
            return "tag " + std::to_string(i) + ": \"" + ours[i] + "\" against \"" + reference[i] + "\"";
    return {};
}

} // namespace

// The reader from memory against expat, and from a file against from memory.
int main(int argc, char** argv)
{
    return Kova::Bench::RunWithRatios(argc, argv,
                                      {{"BM_XMLParser_String", "BM_Expat_Memory"},
                                       {"BM_XMLParser_File", "BM_XMLParser_String"}},
                                      {{"start tags and attributes", SameTags}});
}
