/*
 * Smooths the real frame time and writes it to a label at intervals. Updates do nothing while the
 * display is switched off, though SetFps applies the frame rate target either way.
 */
#include "game/core/FPSDisplay.h"

#include <cstdio>

#include "engine/app/Application.h"
#include "engine/core/World.h"

STORYBET_REGISTER_COMPONENT(FPSDisplay, "FPSDisplay")

void FPSDisplay::SetFps(int fps, bool show) {
  engine::Application::SetTargetFrameRate(fps);
  isShowGui = show;
  if (bG) bG->SetActive(show);
}

void FPSDisplay::OnUpdate() {
  if (!isShowGui) return;
  const float dt = world()->time().unscaledDeltaTime;
  // Moves a tenth of the way to the newest frame: 0.020 followed by 0.030 gives 0.021.
  deltaTime += (dt - deltaTime) * 0.1f;
  timeScale += dt;
  if (timeScale < timeDelay) return;
  timeScale = 0;
  char text[64];
  const float ms = deltaTime * 1000.0f;
  const float fps = deltaTime > 0 ? 1.0f / deltaTime : 0.0f;
  std::snprintf(text, sizeof text, "%.1f ms (%.0f fps)", ms, fps);
  if (textFps) textFps->SetText(text);
  ++refreshCount_;
}
