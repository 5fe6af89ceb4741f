#pragma once
// References to resources by path. A path that is missing or of another kind gives none.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/failure.h"

namespace engine {

struct TemplateData;  // a resolved template tree
struct SpriteData;    // an image or a placeholder
struct SoundData;     // decoded or silent audio
struct TextAsset {
  std::string path;
  std::string text;
};

template <class D>
class ResourceRef {
 public:
  ResourceRef() = default;
  ResourceRef(const D* data, std::string path) : data_(data), path_(std::move(path)) {}
  explicit operator bool() const { return data_ != nullptr; }
  const D* tryGet() const { return data_; }
  const D& get() const {
    if (data_) return *data_;
    if (!path_.empty()) throw MissingReference("resource \"" + path_ + "\" is none");
    if (!unsetIn_.empty()) throw MissingReference("resource " + unsetIn_ + " is none: null in the data");
    throw MissingReference("resource is none");
  }
  // The field that left it null in the data, for the failure its use causes.
  void setUnsetIn(std::string field) { unsetIn_ = std::move(field); }
  const D* operator->() const { return &get(); }
  const std::string& path() const { return path_; }
  friend bool operator==(const ResourceRef& a, const ResourceRef& b) { return a.data_ == b.data_; }

 private:
  const D* data_ = nullptr;
  std::string path_;
  std::string unsetIn_;
};

using TemplateRef = ResourceRef<TemplateData>;
using SpriteRef = ResourceRef<SpriteData>;
using ClipRef = ResourceRef<SoundData>;
using TextAssetRef = ResourceRef<TextAsset>;

}  // namespace engine
