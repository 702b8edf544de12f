/*
 * Moves a chat panel by message index: ShowMess waits out the typing time, gets both target
 * heights from SlideOf, slides the panels there and finally calls SetFaceSeened. GetSequence
 * records each animation in sequenceList, and OnDestroy kills those still listed, so that
 * callbacks holding `this` do not outlive the component.
 */
#include "game/stages/love/ChatingPopup.h"

#include <algorithm>
#include <array>

#include "engine/tween/Tweens.h"

STORYBET_REGISTER_COMPONENT(ChatingPopup, "ChatingPopup")

namespace {
// The local y of the message list and of the notice for Mess0 ... Mess7: each step brings one
// message of the artwork up into view; the notice goes up with the list once it is full.
constexpr std::array<ChatingPopup::Slide, 8> kSlides{{
    {-111, 41},
    {-76, 41},
    {-44, 41},
    {-11, 41},
    {16, 41},
    {67, 92},
    {96, 121},
    {128, 121},
}};
constexpr float kSlideSeconds = 0.2f;
constexpr float kSeenAfterSeconds = 1.5f;
constexpr float kFaceSeconds = 0.2f;
}  // namespace

bool ChatingPopup::SlideOf(MessageChat index, Slide& out) {
  const int i = static_cast<int>(index);
  if (i < 0 || i >= static_cast<int>(kSlides.size())) return false;
  // The heights are absolute: from Mess4 to Mess5 the list goes from 16 to 67 and the notice from
  // 41 to 92, both up by 51, which keeps their distance.
  out = kSlides[static_cast<size_t>(i)];
  return true;
}

void ChatingPopup::OnStart() {
  if (typingShow) typingShow->SetActive(false);
  if (face) face->object()->SetActive(false);
}

void ChatingPopup::OnDestroy() { KillAllSequences(); }

engine::Sequence ChatingPopup::GetSequence() {
  // Finished sequences are dropped at each new request, so the list does not grow with every
  // message.
  std::erase_if(sequenceList, [](const engine::Sequence& s) { return !s.IsActive(); });
  engine::Sequence s = engine::Tweens::Sequence(*this);
  sequenceList.push_back(s);
  return s;
}

void ChatingPopup::KillAllSequences() {
  std::vector<engine::Sequence> all;
  // Swapped out first, so a kill that led back to sequenceList could not disturb the loop.
  all.swap(sequenceList);
  for (auto& s : all) s.Kill(false);
}

void ChatingPopup::ShowMess(MessageChat index) {
  if (typingShow) typingShow->SetActive(true);
  // With the default typing time the slide starts at 0.5 s and the face appears at 0.5 + 1.5 = 2
  // s; the slide is a separate sequence, so its 0.2 s do not delay the face.
  GetSequence()
      .AppendInterval(durationTyping)
      .AppendCallback([this, index] {
        if (typingShow) typingShow->SetActive(false);
        Slide to;
        // Only this callback ends here: the outer sequence goes on and the face still appears.
        if (!SlideOf(index, to)) return;  // an unknown message slides nothing
        engine::Sequence slide = GetSequence();
        if (mess) slide.Append(engine::Tweens::LocalMoveY(engine::Ref<engine::Object>(mess->object()), to.mess, kSlideSeconds));
        if (notiNewAddFriend)
          slide.Join(engine::Tweens::LocalMoveY(engine::Ref<engine::Object>(notiNewAddFriend->object()),
                                                to.notiNewAddFriend, kSlideSeconds));
        slide.AppendCallback([] {});
      })
      .AppendInterval(kSeenAfterSeconds)
      .AppendCallback([this] { SetFaceSeened(); });
}

void ChatingPopup::SetFaceSeened() {
  if (!face) return;
  face->object()->SetActive(true);
  engine::Sequence s = GetSequence();
  if (pointDownFaceSeen)
    s.Append(engine::Tweens::MoveY(engine::Ref<engine::Object>(face->object()),
                                   pointDownFaceSeen->object()->transform().position().y, kFaceSeconds));
  s.AppendCallback([] {});
}
