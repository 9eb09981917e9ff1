#pragma once
#include <string>
#include <string_view>

#include "engine/math/Vector.h"
#include "engine/ui/InputField.h"

namespace engine {
class Transform;
}

// Builders shared by the onboarding, the log-in pop-up and the sandbox
// account dialog (canvas units of the 320 x 568 base canvas).
namespace accountui {

// A text entry on a sliced field sprite, with a placeholder in grey.
engine::ui::InputField* Field(const std::string& name, engine::Transform* parent, engine::Vector2 pos,
                              engine::Vector2 size, const std::string& placeholder,
                              engine::ui::InputField::ContentType type, int characterLimit);

// The text of a key in the selected language, `fallback` when missing.
std::string Tr(std::string_view key, std::string_view fallback);

}  // namespace accountui
