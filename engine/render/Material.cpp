/*
 * Keeps a material's float and colour properties in small lists keyed by integer id, and turns
 * property names into those ids. One table, shared by all materials, hands out the ids, so an id
 * found through one material works on any other. Setters go through Put and getters through Find,
 * both linear scans, so cost grows with the number of properties set.
 */
#include "engine/render/Material.h"

#include <cassert>
#include <unordered_map>

namespace Engine {

namespace {

// The run-wide table of property names. Main thread only, like the rest of the engine.
struct PropertyTable {
    // Seeds index 0 by hand so that names[0] agrees with the constant ColorId. Any entry added
    // ahead of it would shift that match.
    PropertyTable() {
        names.emplace_back("_Color");
        ids.emplace("_Color", Material::ColorId);
    }
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};

// Built on first call, so static initialisers in other files can ask for ids whatever the
// initialisation order.
PropertyTable& Properties() {
    static PropertyTable table;
    return table;
}

template <class T>
const Material::Property<T>* Find(const std::vector<Material::Property<T>>& list, int id) {
    for (const auto& property : list) {
        if (property.id == id) return &property;
    }
    return nullptr;
}

template <class T>
void Put(std::vector<Material::Property<T>>& list, int id, const T& value) {
    for (auto& property : list) {
        if (property.id == id) {
            property.value = value;
            return;
        }
    }
    list.push_back({id, value});
}

}  // namespace

Material::Material(std::string name, ShaderKind shader, Color color)
    : _name(std::move(name)), _shader(shader) {
    // Stores the colour as an ordinary property, so ColorId is present from construction on.
    SetColor(color);
}

std::shared_ptr<Material> Material::Create(std::string name, ShaderKind shader, Color color) {
    return std::make_shared<Material>(std::move(name), shader, color);
}

int Material::PropertyToId(std::string_view name) {
    PropertyTable& table = Properties();
    auto found = table.ids.find(std::string(name));
    if (found != table.ids.end()) return found->second;
    // The id is the name's index in names, so both containers must grow together. With only
    // "_Color" present, the first new name gets 1.
    const int id = static_cast<int>(table.names.size());
    table.names.emplace_back(name);
    table.ids.emplace(std::string(name), id);
    return id;
}

// The reference points into a growing vector: a later PropertyToId that adds a name can invalidate
// it.
const std::string& Material::PropertyName(int id) {
    const PropertyTable& table = Properties();
    assert(id >= 0 && id < static_cast<int>(table.names.size()) && "unknown material property id");
    return table.names[static_cast<size_t>(id)];
}

bool Material::HasFloat(int id) const {
    return Find(_floats, id) != nullptr;
}

float Material::GetFloat(int id, float fallback) const {
    const auto* property = Find(_floats, id);
    return property ? property->value : fallback;
}

void Material::SetFloat(int id, float value) {
    Put(_floats, id, value);
}

bool Material::HasColor(int id) const {
    return Find(_colors, id) != nullptr;
}

Color Material::GetColor(int id, Color fallback) const {
    const auto* property = Find(_colors, id);
    return property ? property->value : fallback;
}

void Material::SetColor(int id, Color color) {
    Put(_colors, id, color);
}

std::shared_ptr<Material> Material::Clone() const {
    auto copy = std::make_shared<Material>(*this);
    copy->_name = _name + " (Instance)";
    return copy;
}

}  // namespace Engine
