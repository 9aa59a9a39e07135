#pragma once
// Edge offsets as the screens' base class exposes them: the getters read the stored corner
// offsets; the setters keep the other coordinate and write the right edge (max x) and the
// bottom edge (min y) negated, so a right or bottom value reads back with the opposite sign
// (setting the max x to 10 reads back -10).

#include "platform/ui/RectTransform.h"

namespace cb::platform::ui::OffsetEdges {

inline float MaxX(const RectTransform& rt) { return rt.OffsetMax().x; }
inline float MaxY(const RectTransform& rt) { return rt.OffsetMax().y; }
inline float MinX(const RectTransform& rt) { return rt.OffsetMin().x; }
inline float MinY(const RectTransform& rt) { return rt.OffsetMin().y; }
inline void SetMaxX(RectTransform& rt, float v) { rt.SetOffsetMax({-v, rt.OffsetMax().y}); }
inline void SetMaxY(RectTransform& rt, float v) { rt.SetOffsetMax({rt.OffsetMax().x, v}); }
inline void SetMinX(RectTransform& rt, float v) { rt.SetOffsetMin({v, rt.OffsetMin().y}); }
inline void SetMinY(RectTransform& rt, float v) { rt.SetOffsetMin({rt.OffsetMin().x, -v}); }

}  // namespace cb::platform::ui::OffsetEdges
