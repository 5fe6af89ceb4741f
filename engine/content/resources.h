#pragma once
// Resources by exact path under <content>/Resources, without the file extension.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/refs.h"

namespace engine {

// Marks the root of an expanded "instance" in a resolved tree: object references inside it
// are relative to it.
inline constexpr const char* kInstanceKey = "__instance";
// Object trees, instances expanded, may nest this deep.
inline constexpr int kMaxObjectDepth = 100;

namespace nodes {
struct KeptNode;
}

struct TemplateData {
  std::string path;
  nlohmann::json root;  // resolved: variants applied, instances expanded
  // Read once at the first copy (engine/scene/build.cpp) and kept while the data is; none when
  // the data cannot be built, or for a one-off tree (keepTried set from the start).
  mutable std::shared_ptr<const nodes::KeptNode> kept;
  mutable bool keepTried = false;
};

enum class ResourceKind { none, templ, scene, animator, clip, sprite, sound, text };
const char* kindName(ResourceKind k);

struct ResourceEntry {
  ResourceKind kind = ResourceKind::none;
  std::string file;      // absolute file path; empty for a manifest-only entry
  nlohmann::json json;   // parsed .json resources
  bool ownText = false;  // a text asset the game reads itself: kept as text, never parsed here
};

class Resources {
 public:
  // Loaders are keyed by typeid(const D*), so D may be incomplete where fields name it.
  // Loads a resource of a kind from its entry and the manifest entry (null when absent).
  using Loader = std::function<std::shared_ptr<void>(const std::string& path, const ResourceEntry& e,
                                                     const nlohmann::json& manifest)>;

  explicit Resources(std::string contentRoot);
  // settings.json of a content root, an empty object when there is none; ContentError when it is
  // not a JSON object. The runner reads it before the engine exists (the save folder's name).
  static nlohmann::json readSettings(const std::string& contentRoot);
  // Indexes every file by its name and reads build.json, settings.json and the manifest; throws
  // ContentError on a syntax error in those, a manifest that is not an object, or two files of one
  // kind at one path. A .json resource is read (and its kind learnt) at the first lookup of its
  // path, or of all paths of a kind; lookups throw ContentError on a syntax error or a second file
  // of its kind. A .json under one of `ownTextFolders` is a text asset the game reads itself: it is
  // not parsed here, so one that does not parse is the game's to report.
  void index(const std::vector<std::string>& ownTextFolders = {});
  const std::string& root() const { return root_; }
  bool empty() const { return root_.empty(); }

  const ResourceEntry* entry(const std::string& path, ResourceKind kind) const;
  // Why the file at `path` is no `wanted`, when a file of another kind is there, naming it first:
  // "Resources/Scenes/Menu.json holds a JSON array; a scene is an object with "kind": "scene"".
  // Empty when nothing is there.
  std::string misfit(const std::string& path, ResourceKind wanted) const;
  std::vector<std::string> paths(ResourceKind kind) const;
  const nlohmann::json& manifest() const { return manifest_; }
  const nlohmann::json& settings() const { return settings_; }
  const nlohmann::json& buildList() const { return build_; }

  TemplateRef loadTemplate(const std::string& path);  // none when missing; ContentError when bad
  TextAssetRef loadText(const std::string& path);
  const nlohmann::json* scene(const std::string& name);

  void registerLoader(std::type_index t, ResourceKind kind, Loader loader);
  ResourceKind kindFor(std::type_index t) const;
  const void* loadAny(std::type_index t, const std::string& path);
  // A resource field's lookups (kind, entry, load) as they ended the last time they found it, so
  // that a copy's many resource fields cost one hash lookup each. Null when not known yet.
  const void* known(std::type_index t, const std::string& path) const;
  void remember(std::type_index t, const std::string& path, const void* data);
  // Loads every resource of every kind that has a loader; a loader throws ContentError on bad data.
  void loadAllForCheck();
  template <class D>
  ResourceRef<D> load(const std::string& path) {
    return ResourceRef<D>(static_cast<const D*>(loadAny(typeid(const D*), path)), path);
  }

  // Resolves a template tree: "instance" nodes expanded, variant "base"+"overrides" applied.
  nlohmann::json resolveTemplate(const std::string& path, std::vector<std::string>& stack);
  nlohmann::json resolveNode(const nlohmann::json& node, const std::string& source, std::vector<std::string>& stack);

 private:
  std::string root_;
  void add(const std::string& path, ResourceEntry e, const std::string& shown) const;
  void read(const std::string& path) const;  // the .json at `path`, if not read yet
  void readAll() const;

  // Filled in as lookups read files; entries never move once made.
  mutable std::map<std::pair<int, std::string>, ResourceEntry> entries_;
  mutable std::map<std::string, std::string> unread_;  // .json files by path: absolute file
  nlohmann::json manifest_ = nlohmann::json::object();
  nlohmann::json settings_ = nlohmann::json::object();
  nlohmann::json build_ = nlohmann::json::array();
  std::map<std::string, std::unique_ptr<TemplateData>> templates_;
  std::map<std::string, std::unique_ptr<TextAsset>> texts_;
  struct LoaderInfo {
    ResourceKind kind;
    Loader fn;
  };
  std::map<std::type_index, LoaderInfo> loaders_;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> loaded_;
  struct KnownHash {
    std::size_t operator()(const std::pair<std::type_index, std::string>& k) const {
      return std::hash<std::string>()(k.second) ^ k.first.hash_code();
    }
  };
  std::unordered_map<std::pair<std::type_index, std::string>, const void*, KnownHash> known_;
  int resolveDepth_ = 0;  // objects being resolved, outermost first
};

// Applies one override list to a resolved tree. Records merge member by member.
void applyOverrides(nlohmann::json& root, const nlohmann::json& overrides, const std::string& source);
nlohmann::json* findNode(nlohmann::json& root, const std::string& path);
void mergeFields(nlohmann::json& into, const nlohmann::json& from);

}  // namespace engine
