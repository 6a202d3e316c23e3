#pragma once
// Code page 437 bytes of the frame and shade glyphs that the door's screens and bulletin draw.
namespace minutary::cp437 {

inline constexpr char kDoubleTopLeft = '\xC9';              // 201
inline constexpr char kDoubleTopRight = '\xBB';             // 187
inline constexpr char kDoubleBottomLeft = '\xC8';           // 200
inline constexpr char kDoubleBottomRight = '\xBC';          // 188
inline constexpr char kDoubleHorizontal = '\xCD';           // 205
inline constexpr char kDoubleVertical = '\xBA';             // 186
inline constexpr char kDoubleTeeDown = '\xCB';              // 203
inline constexpr char kDoubleTeeUp = '\xCA';                // 202
inline constexpr char kDoubleTeeRight = '\xCC';             // 204
inline constexpr char kDoubleTeeLeft = '\xB9';              // 185
inline constexpr char kSingleHorizontal = '\xC4';           // 196
inline constexpr char kMediumShade = '\xB1';                // 177
inline constexpr char kFullBlock = '\xDB';                  // 219
inline constexpr char kUpperHalfBlock = '\xDF';             // 223
inline constexpr char kLowerHalfBlock = '\xDC';             // 220
inline constexpr char kDoubleVerticalSingleRight = '\xC7';  // 199
// The blank that is no blank (255): pads a title field without being trimmed as a blank.
inline constexpr char kBlankGlyph = '\xFF';

}  // namespace minutary::cp437
