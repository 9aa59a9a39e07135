#pragma once
// The loaded forms of the catalog's kinds. Every asset knows its address and its own name (the
// last part of the address: "Ui/Icons" is named "Icons"), the name a label load keys it by.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/ContentCatalog.h"
#include "platform/base/Result.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Graphic.h"

namespace cb::platform::engine {
class GameObject;
}

namespace cb::platform::assets {

class Asset {
public:
    Asset(std::string address, AssetKind kind);
    virtual ~Asset();
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;

    const std::string& Address() const { return address_; }
    std::string_view Name() const;
    AssetKind Kind() const { return kind_; }

private:
    std::string address_;
    AssetKind kind_;
};

// Documents, and packaged resources read as text.
class TextAsset final : public Asset {
public:
    TextAsset(std::string address, AssetKind kind, std::string text) : Asset(std::move(address), kind), text_(std::move(text)) {}
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// A PNG drawn whole: its sprite value for images.
class SpriteAsset final : public Asset {
public:
    SpriteAsset(std::string address, ui::Sprite sprite) : Asset(std::move(address), AssetKind::Sprite), sprite_(std::move(sprite)) {}
    const ui::Sprite& GetSprite() const { return sprite_; }

private:
    ui::Sprite sprite_;
};

// One named rectangle of an atlas texture, in pixels from the texture's top left.
struct AtlasSprite {
    std::string name;
    std::string atlasAddress;
    std::string texture;  // the texture's file under the content folder
    int x = 0, y = 0, width = 0, height = 0;
};

// An atlas: a texture and its named rectangles.
//   { "texture": "Icons.png", "sprites": { "Gold": [x, y, w, h], ... } }   (texture beside the file)
class SpriteAtlas final : public Asset {
public:
    SpriteAtlas(std::string address, std::string texture, int width, int height, std::vector<AtlasSprite> sprites);
    // The sprite of that name, or none.
    std::shared_ptr<const AtlasSprite> GetSprite(std::string_view name) const;
    size_t SpriteCount() const { return sprites_.size(); }
    const std::string& Texture() const { return texture_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    std::string texture_;
    int width_, height_;
    std::map<std::string, std::shared_ptr<const AtlasSprite>, std::less<>> sprites_;
};

enum class AudioFormat : int32_t { Wav = 0, Ogg = 1 };

// A sound file, checked to be WAV or OGG; the audio toolkit decodes it when it plays.
class AudioClip final : public Asset {
public:
    AudioClip(std::string address, std::string path, AudioFormat format)
        : Asset(std::move(address), AssetKind::Audio), path_(std::move(path)), format_(format) {}
    const std::string& Path() const { return path_; }
    AudioFormat Format() const { return format_; }

private:
    std::string path_;
    AudioFormat format_;
};

// A scene address the engine's scene builders know.
class SceneAsset final : public Asset {
public:
    explicit SceneAsset(std::string address) : Asset(std::move(address), AssetKind::Scene) {}
};

// An object template: the built prefab, kept inactive and hidden until it is released.
class PrefabAsset final : public Asset {
public:
    PrefabAsset(std::string address, engine::GameObject& root);
    ~PrefabAsset() override;
    // The template's root; none once the engine has destroyed it (its world went away).
    engine::GameObject* Template() const { return root_.Get(); }

private:
    engine::Ref<engine::GameObject> root_;
};

// An authored reference to an asset: its runtime key (an address); empty is no reference.
struct AssetReference {
    std::string RuntimeKey;
    bool RuntimeKeyIsValid() const { return !RuntimeKey.empty(); }
};

// The pixel size of a PNG from its header; none when the bytes are no PNG.
std::optional<std::pair<int, int>> PngSize(std::string_view bytes);
// Reads an atlas description; texture is resolved against the folder of file.
Result<std::shared_ptr<SpriteAtlas>> ParseAtlas(const std::string& address, const std::string& file, std::string_view text,
                                                const std::string& contentRoot);

}  // namespace cb::platform::assets
