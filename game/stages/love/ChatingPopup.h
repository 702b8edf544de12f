#pragma once
// The mock phone chat of a love story: a typing indicator, a message list that slides up to bring
// the next message in, a "new friend" notice that slides with it, and a seen-face that drops to the
// newest message. The texts are part of the panel's artwork; this component only knows how far the
// panels slide for each message. It has no show or hide of its own: a stage scales it away.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "game/stages/love/MessageChat.h"

class ChatingPopup : public engine::Component {
 public:
  /// The notice above the messages; slides with them.
  engine::Ref<engine::RectTransform> notiNewAddFriend;
  /// The message list panel.
  engine::Ref<engine::RectTransform> mess;
  /// The seen-face icon, hidden until the first message has been seen.
  engine::Ref<engine::RectTransform> face;
  /// The marker whose world y the face drops to when a message is seen.
  engine::Ref<engine::RectTransform> pointDownFaceSeen;
  /// The typing indicator, shown while the other side types.
  engine::Ref<engine::Object> typingShow;
  /// Seconds the typing indicator shows before a message slides in.
  float durationTyping = 0.5f;
  /// Every sequence this component built and has not killed.
  std::vector<engine::Sequence> sequenceList;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("notiNewAddFriend", &ChatingPopup::notiNewAddFriend);
    f.Add("mess", &ChatingPopup::mess);
    f.Add("face", &ChatingPopup::face);
    f.Add("pointDownFaceSeen", &ChatingPopup::pointDownFaceSeen);
    f.Add("typingShow", &ChatingPopup::typingShow);
    f.Add("durationTyping", &ChatingPopup::durationTyping);
  }

  /// Where the two panels stand (local y, interface units) once a message is in.
  struct Slide {
    float mess = 0;
    float notiNewAddFriend = 0;
  };
  /// The slide of `index`, or false for a value outside Mess0 ... Mess7.
  static bool SlideOf(MessageChat index, Slide& out);

  /// The indicator and the face start hidden.
  void OnStart() override;
  void OnDestroy() override;

  /// One message: typing for durationTyping seconds, then the panels slide to `index` in 0.2 s,
  /// and 1.5 s later the face marks it seen. Calls may overlap; each runs its own sequences.
  void ShowMess(MessageChat index);
  /// Shows the seen-face and drops it to the marker's world y (read now) in 0.2 s.
  void SetFaceSeened();

  /// A new sequence of this component, killed with the others by KillAllSequences.
  engine::Sequence GetSequence();
  /// Kills every sequence of sequenceList without its callbacks and empties the list.
  void KillAllSequences();
};
