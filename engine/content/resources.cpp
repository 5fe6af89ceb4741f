/*
 * Sorts the content files under a root folder by kind and path, and turns templates into finished
 * object trees. index() comes first: it enters art, sound and plain text in entries_ and parks
 * other .json files in unread_, where entry(), misfit() or paths() parse them on demand.
 * resolveTemplate() and resolveNode() call each other to expand bases and instances, with
 * applyOverrides() changing each copy. The load functions keep their results in texts_, templates_
 * and loaded_, so a later request gets the same data back.
 */
#include "engine/content/resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/content/checkrecord.h"
#include "engine/scene/failure.h"
#include "engine/services/json.h"
#include "engine/services/numbers.h"

namespace fs = std::filesystem;

namespace engine {

const char* kindName(ResourceKind k) {
  switch (k) {
    case ResourceKind::none: return "none";
    case ResourceKind::templ: return "template";
    case ResourceKind::scene: return "scene";
    case ResourceKind::animator: return "animator";
    case ResourceKind::clip: return "clip";
    case ResourceKind::sprite: return "sprite";
    case ResourceKind::sound: return "sound";
    case ResourceKind::text: return "text asset";
  }
  // Reached for a value outside the listed kinds. With no default in the switch, a compiler can
  // still warn when a new kind is left out.
  return "?";
}

Resources::Resources(std::string contentRoot) : root_(std::move(contentRoot)) {}

// A file that does not parse is unloadable content, reported as such at start-up.
static nlohmann::json readJsonFile(const fs::path& file, const std::string& shown) {
  try {
    return parseJson(readTextFile(file.string()), shown);
  } catch (const Failure& e) {
    // Failure alone is turned into ContentError, keeping its message behind the common prefix;
    // other exception types pass through unchanged.
    throw ContentError(std::string("content error: ") + e.what());
  }
}

// A missing file counts as empty settings, so callers get an object in either case. A file that is
// there but holds something else throws.
nlohmann::json Resources::readSettings(const std::string& contentRoot) {
  const fs::path file = fs::path(contentRoot) / "settings.json";
  if (!fs::exists(file)) return nlohmann::json::object();
  nlohmann::json s = readJsonFile(file, "settings.json");
  if (!s.is_object()) throw ContentError("content error: settings.json: expected an object");
  return s;
}

namespace {

// Kinds whose entry may still sit unparsed in unread_. Sprites and sounds are absent because
// index() enters them complete. Text is here because a .json file without a recognised "kind"
// becomes a text asset.
bool readFromFile(ResourceKind k) {
  return k == ResourceKind::templ || k == ResourceKind::scene || k == ResourceKind::animator ||
         k == ResourceKind::clip || k == ResourceKind::text;
}

}  // namespace

void Resources::index(const std::vector<std::string>& ownTextFolders) {
  entries_.clear();
  known_.clear();
  unread_.clear();
  if (root_.empty()) return;
  fs::path res = fs::path(root_) / "Resources";
  std::error_code ec;
  if (fs::exists(fs::path(root_) / "build.json")) {
    nlohmann::json b = readJsonFile(fs::path(root_) / "build.json", "build.json");
    // An object without "scenes" gives an empty list, which passes. A build.json that is not an
    // object gives null, which fails the array test below.
    build_ = b.is_object() ? b.value("scenes", nlohmann::json::array()) : nlohmann::json();
    bool ok = build_.is_array();
    for (auto& n : build_) ok = ok && n.is_string();
    if (!ok) throw ContentError("content error: build.json: expected {\"scenes\": [names]}");
  }
  settings_ = readSettings(root_);
  if (fs::exists(res / "manifest.json")) {
    manifest_ = readJsonFile(res / "manifest.json", "Resources/manifest.json");
    // Read wrong, every art and sound it stands for would be "missing" from the files using them.
    if (!manifest_.is_object())
      throw ContentError("content error: Resources/manifest.json: expected an object with \"sprites\" and \"sounds\"");
    for (const char* section : {"sprites", "sounds"})
      if (manifest_.contains(section) && !manifest_[section].is_object())
        throw ContentError(std::string("content error: Resources/manifest.json: \"") + section +
                           "\" must be an object of paths");
  }
  // With no Resources folder there is no manifest in it either, so returning before the manifest
  // loops loses nothing. The error code form reports failure as false instead of throwing.
  if (!fs::is_directory(res, ec)) return;
  const std::vector<std::string> files = filesUnder(res.string());
  const std::string base = res.string() + "/";
  for (const std::string& rel : files) {
    if (rel == "manifest.json") continue;
    // A dot followed by a slash belongs to a folder name, so "v1.2/hero" has no extension.
    // "Art/hero.idle.png" splits into the path "Art/hero.idle" and ".png".
    const std::size_t dot = rel.rfind('.');
    const std::string ext = dot == std::string::npos || rel.find('/', dot) != std::string::npos ? "" : rel.substr(dot);
    const std::string path = rel.substr(0, rel.size() - ext.size());
    // A plain prefix test, so the folder needs its closing slash: "Lang" would also claim
    // "Language2/a".
    const bool own = std::any_of(ownTextFolders.begin(), ownTextFolders.end(),
                                 [&](const std::string& folder) { return path.rfind(folder, 0) == 0; });
    // A .json file says its kind inside: it is read at the first lookup of its path.
    if (ext == ".json" && !own) {
      // Keyed without the extension, the form in which lookups name a resource.
      unread_[path] = base + rel;
      continue;
    }
    ResourceEntry e;
    e.file = base + rel;
    if (ext == ".json") {  // one the game reads itself, never parsed here
      e.kind = ResourceKind::text;
      e.ownText = true;
    } else if (ext == ".png") {
      e.kind = ResourceKind::sprite;
    } else if (ext == ".wav" || ext == ".ogg") {
      e.kind = ResourceKind::sound;
    } else if (ext == ".txt") {
      e.kind = ResourceKind::text;
    } else {
      // Other extensions are left out without a message. The comparison is case-sensitive, so
      // ".PNG" is skipped too.
      continue;
    }
    // "hit.wav" and "hit.ogg" share both path and kind, so the second one throws here. "hit.png"
    // beside "hit.wav" is fine, as the kinds differ.
    add(path, std::move(e), "Resources/" + rel);
  }
  // Manifest entries stand for art and sounds that have no file yet.
  if (manifest_.contains("sprites") && manifest_["sprites"].is_object())
    for (auto& [p, v] : manifest_["sprites"].items()) {
      // Runs after the files are entered, so a real file wins over its manifest entry. The empty
      // file name is how misfit() recognises an entry that comes from the manifest.
      auto key = std::make_pair(int(ResourceKind::sprite), p);
      if (!entries_.count(key)) entries_[key] = ResourceEntry{ResourceKind::sprite, "", {}, false};
    }
  if (manifest_.contains("sounds") && manifest_["sounds"].is_object())
    for (auto& [p, v] : manifest_["sounds"].items()) {
      auto key = std::make_pair(int(ResourceKind::sound), p);
      if (!entries_.count(key)) entries_[key] = ResourceEntry{ResourceKind::sound, "", {}, false};
    }
}

void Resources::add(const std::string& path, ResourceEntry e, const std::string& shown) const {
  auto key = std::make_pair(int(e.kind), path);
  if (auto it = entries_.find(key); it != entries_.end())
    throw ContentError("content error: " + shown + ": a second " + kindName(e.kind) + " at path \"" + path + "\" (" +
                       it->second.file + ")");
  entries_.emplace(std::move(key), std::move(e));
}

// Moves one path from unread_ to entries_. Does nothing if the path was read before or has no
// parked .json file.
void Resources::read(const std::string& path) const {
  auto it = unread_.find(path);
  if (it == unread_.end()) return;
  ResourceEntry e;
  e.file = std::move(it->second);
  // Erased before parsing, so a file that fails to parse throws once and is not tried again; later
  // lookups find no entry from it. The file name must be moved out first, as erasing ends the
  // iterator.
  unread_.erase(it);
  const std::string shown = "Resources/" + path + ".json";
  e.json = readJsonFile(e.file, shown);
  auto kind = e.json.is_object() ? e.json.find("kind") : e.json.end();
  const std::string k = kind != e.json.end() && kind->is_string() ? kind->get<std::string>() : "";
  // A missing, misspelled or non-string "kind", or a file that is not an object, ends up as text
  // instead of an error. misfit() explains it if the path is then wanted as something else.
  e.kind = k == "template"   ? ResourceKind::templ
           : k == "scene"    ? ResourceKind::scene
           : k == "animator" ? ResourceKind::animator
           : k == "clip"     ? ResourceKind::clip
                             : ResourceKind::text;
  add(path, std::move(e), shown);
}

void Resources::readAll() const {
  // Starts again from begin() each time because read() removes the element. It removes it even
  // when parsing throws, so the set shrinks with each call.
  while (!unread_.empty()) {
    const std::string path = unread_.begin()->first;  // read() erases the key
    read(path);
  }
}

// Null means nothing of this kind is at the path, though another kind may be. The pointer leads
// into entries_, so the next index() ends its life.
const ResourceEntry* Resources::entry(const std::string& path, ResourceKind kind) const {
  if (readFromFile(kind)) read(path);
  auto it = entries_.find({int(kind), path});
  return it == entries_.end() ? nullptr : &it->second;
}

namespace {

const char* jsonShape(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::array: return "a JSON array";
    case nlohmann::json::value_t::string: return "a JSON string";
    case nlohmann::json::value_t::boolean: return "a JSON boolean";
    case nlohmann::json::value_t::null: return "JSON null";
    // Covers the integer, unsigned and floating types. An object would land here as well, so
    // callers must rule it out first, as misfit() does.
    default: return "a JSON number";
  }
}

}  // namespace

// Explains a failed lookup by naming what does sit at the path. An empty result means no other
// kind is there, and callers then report the resource as missing.
std::string Resources::misfit(const std::string& path, ResourceKind wanted) const {
  // Needed for a wanted sprite or sound, whose lookup through entry() does not parse a .json file
  // at the same path.
  read(path);
  for (const auto& [key, e] : entries_) {
    if (key.second != path || key.first == int(wanted)) continue;
    const std::string shown =
        e.file.empty()
            ? "Resources/manifest.json entry \"" + path + "\""
            : "Resources/" + fs::path(e.file).lexically_relative(fs::path(root_) / "Resources").generic_string();
    auto a = [](ResourceKind k) { return std::string(k == ResourceKind::animator ? "an " : "a ") + kindName(k); };
    const std::string notIt = ", not " + a(wanted);
    // Two cases follow. A file with a definite other kind is simply named: "is a clip, not a
    // template". A .json file that fell back to text gets the reason: with "kind": "templat", the
    // message quotes that value and adds that a template is an object with "kind": "template".
    const bool jsonKind = wanted == ResourceKind::templ || wanted == ResourceKind::scene ||
                          wanted == ResourceKind::animator || wanted == ResourceKind::clip;
    if (e.kind != ResourceKind::text || !jsonKind || e.ownText || fs::path(e.file).extension() != ".json")
      return shown + " is " + a(e.kind) + notIt;
    const std::string form = "; " + a(wanted) + " is an object with \"kind\": \"" + kindName(wanted) + "\"";
    if (!e.json.is_object()) return shown + " holds " + jsonShape(e.json) + form;
    auto kind = e.json.find("kind");
    if (kind == e.json.end()) return shown + " has no \"kind\"" + form;
    return shown + " has \"kind\": " + kind->dump() + form;
  }
  return "";
}

std::vector<std::string> Resources::paths(ResourceKind kind) const {
  // The kind of a .json file is unknown until it is parsed, so the whole backlog is read. One
  // broken file therefore makes this throw even if it is of another kind.
  if (readFromFile(kind)) readAll();
  std::vector<std::string> out;
  for (auto& [k, e] : entries_)
    if (k.first == int(kind)) out.push_back(k.second);
  return out;
}

const nlohmann::json* Resources::scene(const std::string& name) {
  // "Level1" is looked up as "Scenes/Level1". The JSON is handed out as parsed, with instances in
  // it not yet expanded.
  const ResourceEntry* e = entry("Scenes/" + name, ResourceKind::scene);
  return e ? &e->json : nullptr;
}

TextAssetRef Resources::loadText(const std::string& path) {
  auto it = texts_.find(path);
  if (it == texts_.end()) {
    const ResourceEntry* e = entry(path, ResourceKind::text);
    // A missing text gives an empty reference that still carries the path. The miss is not cached,
    // so the next call looks again.
    if (!e) return TextAssetRef(nullptr, path);
    auto t = std::make_unique<TextAsset>();
    t->path = path;
    // Read from disk as raw text and not taken from the parsed JSON, since files the game reads
    // itself have none.
    t->text = readTextFile(e->file);
    it = texts_.emplace(path, std::move(t)).first;
  }
  return TextAssetRef(it->second.get(), path);
}

// Walks child names from root, whose own name is not part of the path: "Arm/Hand" is the child
// Hand of root's child Arm, and "" is root itself. The first sibling with a matching name is taken
// without backtracking, so a Hand under a second Arm is not found.
nlohmann::json* findNode(nlohmann::json& root, const std::string& path) {
  nlohmann::json* cur = &root;
  if (path.empty()) return cur;
  std::stringstream ss(path);
  std::string seg;
  while (std::getline(ss, seg, '/')) {
    nlohmann::json* next = nullptr;
    if (cur->is_object() && cur->contains("children") && (*cur)["children"].is_array())
      for (auto& c : (*cur)["children"])
        if (c.is_object() && c.contains("name") && c["name"].is_string() && c["name"].get<std::string>() == seg) {
          next = &c;
          break;
        }
    if (!next) return nullptr;
    cur = next;
  }
  return cur;
}

// Merges object into object, key by key; lists and plain values are replaced whole.
// {"a":1,"b":[1,2]} with {"b":[9]} gives {"a":1,"b":[9]}. A null is written as null and does not
// remove the key. Both arguments must be objects.
void mergeFields(nlohmann::json& into, const nlohmann::json& from) {
  for (auto& [k, v] : from.items()) {
    if (v.is_object() && into.contains(k) && into[k].is_object()) mergeFields(into[k], v);
    else into[k] = v;
  }
}

// Overrides apply in list order on the tree as it stands, so a later one wins, and after one
// renames an object the following ones must use the new name. The tree is changed in place; a
// throw partway leaves the earlier changes in it.
void applyOverrides(nlohmann::json& root, const nlohmann::json& overrides, const std::string& source) {
  if (!overrides.is_array()) throw ContentError("content error: " + source + ": \"overrides\" must be a list");
  for (auto& ov : overrides) {
    auto bad = [&](const std::string& what) { throw ContentError("content error: " + source + ": override: " + what); };
    if (!ov.is_object()) bad("each override must be an object");
    if (ov.contains("object") && !ov["object"].is_string()) bad("\"object\" must be a path string");
    if (ov.contains("set") && !ov["set"].is_object()) bad("\"set\" must be an object");
    if (ov.contains("component") && !ov["component"].is_string()) bad("\"component\" must be a type name");
    if (ov.contains("fields") && !ov["fields"].is_object()) bad("\"fields\" must be an object");
    // Without "object" the override is for the root.
    std::string path = ov.value("object", "");
    nlohmann::json* node = findNode(root, path);
    if (!node) throw ContentError("content error: " + source + ": override names a missing object \"" + path + "\"");
    if (ov.contains("set")) {
      for (auto& [k, v] : ov["set"].items()) {
        // Components and children are not settable this way: components go through "component" and
        // "fields" below, and any key not listed throws.
        static const char* allowed[] = {"name", "tag", "active", "position", "rotation", "scale", "rect"};
        if (std::find_if(std::begin(allowed), std::end(allowed), [&](const char* a) { return k == a; }) ==
            std::end(allowed))
          throw ContentError("content error: " + source + ": object \"" + path + "\": cannot set \"" + k + "\"");
        // A partial rect keeps the keys it doesn't mention, whereas position, rotation and scale
        // are replaced as a whole.
        if (k == "rect" && v.is_object() && node->contains("rect") && (*node)["rect"].is_object())
          mergeFields((*node)["rect"], v);
        else (*node)[k] = v;
      }
    }
    if (ov.contains("component")) {
      std::string type = ov["component"].get<std::string>();
      // "Mover#2" means the second component of type Mover on the object, counted from 1; a bare
      // "Mover" is the first. "#0" or a non-number throws.
      int nth = 1;
      if (auto hash = type.find('#'); hash != std::string::npos) {
        auto n = parseInt(type.substr(hash + 1));
        if (!n || *n < 1) bad("bad component index in \"" + type + "\"");
        nth = *n;
        type = type.substr(0, hash);
      }
      nlohmann::json* comp = nullptr;
      // Counts components of the wanted type, because the && chain stops before ++seen on others.
      // For Mover, Door, Mover and "Mover#2", seen is 1 at the first, stays 1 at Door and reaches
      // 2 at the third.
      int seen = 0;
      if (node->contains("components") && (*node)["components"].is_array())
        for (auto& c : (*node)["components"])
          if (c.is_object() && c.contains("type") && c["type"] == type && ++seen == nth) {
            comp = &c;
            break;
          }
      if (!comp)
        throw ContentError("content error: " + source + ": object \"" + path +
                           "\": override names a missing component " + ov["component"].get<std::string>());
      // Field values lie beside "type" in the component object, so they merge straight into it.
      if (ov.contains("fields")) mergeFields(*comp, ov["fields"]);
    }
  }
}

// What an instance node may set on the copy's root, besides its rect.
static const char* const kPlacedKeys[] = {"name", "tag", "active", "position", "rotation", "scale", "startOrder"};

// Returns a new tree in which each instance is replaced by a changed copy of its template; the
// node passed in stays as it was. `source` names the file for messages, and `stack` carries the
// templates being expanded, for the cycle check.
nlohmann::json Resources::resolveNode(const nlohmann::json& node, const std::string& source,
                                      std::vector<std::string>& stack) {
  if (!node.is_object()) throw ContentError("content error: " + source + ": an object must be a JSON object");
  // Instances nest whole templates, so a tree can grow deeper than any one file; every walk
  // over it (building, the content check) recurses.
  struct Depth {
    // The destructor restores the count on a throw too. The counter is a member, so it keeps
    // counting when an instance leads through resolveTemplate() into another file.
    int& d;
    explicit Depth(int& depth) : d(depth) { ++d; }
    ~Depth() { --d; }
  } depth(resolveDepth_);
  if (resolveDepth_ > kMaxObjectDepth)
    throw ContentError("content error: " + source + ": objects nested deeper than " + std::to_string(kMaxObjectDepth) +
                       " levels");
  if (node.contains("instance")) {
    if (!node["instance"].is_string())
      throw ContentError("content error: " + source + ": \"instance\" must be a template path");
    std::string path = node["instance"].get<std::string>();
    // An instance is changed through "overrides" only; anything else here would be dropped unseen.
    for (auto& [k, v] : node.items())
      if (k != "instance" && k != "overrides" && k != "rect" &&
          std::find(std::begin(kPlacedKeys), std::end(kPlacedKeys), k) == std::end(kPlacedKeys))
        throw ContentError("content error: " + source + ": instance of \"" + path + "\": unknown key \"" + k +
                           "\" (use \"overrides\")");
    if (!entry(path, ResourceKind::templ)) {
      const std::string why = misfit(path, ResourceKind::templ);
      throw ContentError("content error: " + (why.empty() ? source + ": missing template \"" + path + "\""
                                                          : why + " (an instance in " + source + ")"));
    }
    nlohmann::json out = resolveTemplate(path, stack);
    // Marks the root of the copy. If the template's own root was an instance, this outer path
    // replaces the inner mark.
    out[kInstanceKey] = path;
    if (node.contains("overrides")) applyOverrides(out, node["overrides"], source);
    // Applied after the overrides, so a "name" or "position" on the instance node beats an
    // override that sets it on the root.
    for (const char* k : kPlacedKeys)
      if (node.contains(k)) out[k] = node[k];
    if (node.contains("rect")) {
      // Same rule as in overrides: a partial rect on the instance keeps the template's other rect
      // keys.
      if (out.contains("rect") && out["rect"].is_object() && node["rect"].is_object())
        mergeFields(out["rect"], node["rect"]);
      else out["rect"] = node["rect"];
    }
    return out;
  }
  // Everything but the children is copied as it is; each child is resolved once, into place
  // (copying the node whole first would copy every subtree once per level above it).
  nlohmann::json out = nlohmann::json::object();
  // A "children" that is not a list is copied unchanged instead of being dropped.
  for (auto it = node.begin(); it != node.end(); ++it)
    if (it.key() != "children" || !it->is_array()) out[it.key()] = *it;
  if (auto kids = node.find("children"); kids != node.end() && kids->is_array()) {
    // The reference stays valid through the loop because no other key is added to `out` while it
    // is in use.
    nlohmann::json& into = out["children"] = nlohmann::json::array();
    for (auto& c : *kids) into.push_back(resolveNode(c, source, stack));
  }
  return out;
}

// Expands the template afresh at each use, without consulting templates_. The stack lists
// templates still being expanded, outermost first: A using B using A finds A on [A, B] and throws.
// Using B twice side by side is fine, as B is popped after the first.
nlohmann::json Resources::resolveTemplate(const std::string& path, std::vector<std::string>& stack) {
  if (std::find(stack.begin(), stack.end(), path) != stack.end())
    throw ContentError("content error: Resources/" + path + ".json: template cycle through \"" + path + "\"");
  const ResourceEntry* e = entry(path, ResourceKind::templ);
  if (!e) {
    // resolveNode() checks its template before calling, so a failure with a non-empty stack comes
    // from a "base", and the stack's last entry is the template that names it.
    const std::string user = stack.empty() ? path : "Resources/" + stack.back() + ".json";
    const std::string why = misfit(path, ResourceKind::templ);
    throw ContentError("content error: " + (why.empty()     ? user + ": missing template \"" + path + "\""
                                            : stack.empty() ? why
                                                            : why + " (the base of " + user + ")"));
  }
  // Pushed after the lookup, so that the message above can name the user and not the missing path.
  // A throw below skips the pop, so a stack must not be reused after a failure.
  stack.push_back(path);
  std::string source = "Resources/" + path + ".json";
  // This reference is held across nested calls that may add entries, so entries_ must keep its
  // elements in place as it grows.
  const nlohmann::json& j = e->json;
  nlohmann::json out;
  if (!j.is_object()) throw ContentError("content error: " + source + ": a template must be a JSON object");
  if (j.contains("base")) {
    if (!j["base"].is_string()) throw ContentError("content error: " + source + ": \"base\" must be a template path");
    // The base is expanded completely first, its own overrides included, so this template's
    // overrides see the finished tree. "name" goes on last and beats an override of the root's
    // name.
    out = resolveTemplate(j["base"].get<std::string>(), stack);
    if (j.contains("overrides")) applyOverrides(out, j["overrides"], source);
    if (j.contains("name")) out["name"] = j["name"];
  } else {
    if (!j.contains("root")) throw ContentError("content error: " + source + ": a template needs \"root\" or \"base\"");
    out = resolveNode(j["root"], source, stack);
  }
  stack.pop_back();
  return out;
}

TemplateRef Resources::loadTemplate(const std::string& path) {
  auto it = templates_.find(path);
  if (it == templates_.end()) {
    // A missing template gives an empty reference here, but one missing further in, as a base or
    // an instance, throws from resolveTemplate().
    if (!entry(path, ResourceKind::templ)) return TemplateRef(nullptr, path);
    std::vector<std::string> stack;
    auto t = std::make_unique<TemplateData>();
    t->path = path;
    // Stored after this succeeds, so a failed template leaves nothing behind in templates_.
    t->root = resolveTemplate(path, stack);
    it = templates_.emplace(path, std::move(t)).first;
  }
  return TemplateRef(it->second.get(), path);
}

void Resources::registerLoader(std::type_index t, ResourceKind kind, Loader loader) {
  // Registering a type again replaces its loader; data already in loaded_ stays.
  loaders_[t] = LoaderInfo{kind, std::move(loader)};
}

// Types are keyed as pointers to const, matching the typeid(const D*) that field decoding passes;
// typeid(D) would find nothing and give none.
ResourceKind Resources::kindFor(std::type_index t) const {
  if (t == typeid(const TemplateData*)) return ResourceKind::templ;
  if (t == typeid(const TextAsset*)) return ResourceKind::text;
  auto it = loaders_.find(t);
  return it == loaders_.end() ? ResourceKind::none : it->second.kind;
}

void Resources::loadAllForCheck() {
  // Runs each registered loader over every path of its kind, so bad data throws now instead of at
  // first use. paths() returns a copy, so loading can't disturb the loop.
  for (auto& [type, info] : loaders_)
    for (const std::string& p : paths(info.kind)) loadAny(type, p);
}

const void* Resources::loadAny(std::type_index t, const std::string& path) {
  if (t == typeid(const TemplateData*)) return loadTemplate(path).tryGet();
  if (t == typeid(const TextAsset*)) return loadText(path).tryGet();
  auto li = loaders_.find(t);
  if (li == loaders_.end()) return nullptr;
  // The type is part of the key because two types may load from the same path, each with its own
  // data.
  auto key = std::make_pair(t, path);
  auto it = loaded_.find(key);
  if (it != loaded_.end()) return it->second.get();
  const ResourceEntry* e = entry(path, li->second.kind);
  if (!e) return nullptr;
  nlohmann::json man = nullptr;
  const char* section = li->second.kind == ResourceKind::sprite  ? "sprites"
                        : li->second.kind == ResourceKind::sound ? "sounds"
                                                                 : nullptr;
  // The manifest row is passed along even when a real file exists; without a row the loader gets
  // JSON null.
  if (section && manifest_.contains(section) && manifest_[section].contains(path)) man = manifest_[section][path];
  auto data = li->second.fn(path, *e, man);
  // loaded_ shares ownership, which keeps the returned raw pointer alive. A null from the loader
  // is cached too, so it isn't run again for that key, while a throw stores nothing.
  loaded_[key] = data;
  return data.get();
}

// Looks up what remember() stored and loads nothing. A stored null can't be told from an absent
// one.
const void* Resources::known(std::type_index t, const std::string& path) const {
  auto it = known_.find({t, path});
  return it == known_.end() ? nullptr : it->second;
}

// Keeps a bare pointer without owning it, so the data must outlive its use through known(). A
// second call for the same type and path replaces the first, and index() forgets them all.
void Resources::remember(std::type_index t, const std::string& path, const void* data) { known_[{t, path}] = data; }

}  // namespace engine
