#pragma once
// Template ("prefab"): a name plus a builder that creates a fresh object tree under a parent.
// Copies share the builder, so one template can be handed around and instantiated any number
// of times; Scene::Instantiate builds it and gives the top object the template's name, which
// is known before anything is built (a pool is named after its template).
//
//   Engine::Template wall("Wall", [def](Scene& scene, SceneObject* parent) -> SceneObject& {
//       return BuildWall(scene, parent, def);
//   });
//   scene.Instantiate(wall, &track);
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace Engine {

class Scene;
class SceneObject;

class Template {
public:
    // Creates the tree under `parent` (nullptr: at the root) and returns its top object.
    using Builder = std::function<SceneObject&(Scene& scene, SceneObject* parent)>;

    // No template: false in a test, and nothing to instantiate.
    Template() = default;
    Template(std::string name, Builder builder)
        : _name(std::move(name)), _builder(std::make_shared<const Builder>(std::move(builder))) {}
    // A template on a builder some other template already has (e.g. one the builder hands to what
    // it builds, so that it can be built again): no copy of the builder is made.
    [[nodiscard]] static Template Sharing(std::string name, std::shared_ptr<const Builder> builder) {
        Template shared;
        shared._name = std::move(name);
        shared._builder = std::move(builder);
        return shared;
    }

    // The name of the object an instance's top object carries.
    [[nodiscard]] const std::string& GetName() const { return _name; }
    [[nodiscard]] bool IsValid() const { return _builder && *_builder; }
    explicit operator bool() const { return IsValid(); }
    // Both build with the same builder (one is a copy of the other, or shares its builder).
    [[nodiscard]] bool SharesBuilderWith(const Template& other) const { return _builder == other._builder; }

private:
    friend class Scene;
    std::string _name;
    std::shared_ptr<const Builder> _builder;
};

}  // namespace Engine
