#include "framework/graphics/RefreshWindowTree.h"

#include "platform/windows/Input.h"
#include "platform/windows/Window.h"

#include <vector>

void RefreshWindowTree(HWND window, int flags, int depth) {
  if (!window) window = platform::Input::MainWindow();
  if (!window || !IsWindow(window)) return;
  if (flags & kRefreshInvalidate) InvalidateRect(window, nullptr, TRUE);
  if (flags & kRefreshUpdate) UpdateWindow(window);
  if (depth == 0 || depth == 1 || depth < -1) return;
  // Front to back, as the window manager lists them; a copy, because painting may change the
  // tree.
  const std::vector<platform::Window*>& children = window->Children();
  std::vector<platform::Window*> order(children.rbegin(), children.rend());
  for (platform::Window* child : order)
    if (IsWindow(child)) RefreshWindowTree(child, flags, depth == -1 ? -1 : depth - 1);
}
