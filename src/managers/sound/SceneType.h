#pragma once
// The scenes the scene service changes between.

#include <cstdint>

namespace cb::managers {

enum class SceneType : int32_t { Title = 0, Robby = 1, InGame = 2 };

}  // namespace cb::managers
