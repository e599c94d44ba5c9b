// Keeps the game library non-empty while its folders fill up.
namespace eng {
int GameLibraryAnchor() { return 0; }
}  // namespace eng
