// The mock phone chat from its prefab: the typing indicator, the slide of both panels for each
// message, the seen-face after the slide, an unknown message, and a chat destroyed mid-typing.
#include <cmath>
#include <string>

#include "engine/core/Transform.h"
#include "game/stages/love/ChatingPopup.h"
#include "tests/game/UiSceneFixture.h"

// Shows messages on the phone chat prefab and samples the panels at chosen times after each call.
// ShowMess first shows the typing indicator, then slides the message list and the notice, and
// later drops the seen-face onto its marker. The helpers read those parts directly, so SetUp
// asserts that each is wired before any test runs. Since every check depends on elapsed time, the
// order and length of the steps matter.
class ChatingPopupTest : public UiSceneFixture {
 protected:
  void SetUp() override {
    UiSceneFixture::SetUp();
    auto result = engine::LoadSceneFile(std::string(STORYBET_SOURCE_ASSETS) + "/Prefabs/Props/PhoneChat.prefab.json", world());
    ASSERT_TRUE(result.ok()) << result.errors.front();
    ASSERT_EQ(result.roots.size(), 1u);
    root = result.roots.front().get();
    chat = nullptr;
    // The chat component sits on a direct child of the prefab's root, not on the root itself.
    for (engine::Object* child : root->children())
      if (auto* c = child->GetComponent<ChatingPopup>()) chat = c;
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(chat->mess && chat->notiNewAddFriend && chat->face && chat->pointDownFaceSeen && chat->typingShow);
    Frames(1);
  }
  float MessY() const { return chat->mess->object()->transform().localPosition().y; }
  float NoticeY() const { return chat->notiNewAddFriend->object()->transform().localPosition().y; }
  bool Typing() const { return chat->typingShow->activeSelf(); }
  bool FaceShown() const { return chat->face->object()->activeSelf(); }

  engine::Object* root = nullptr;
  ChatingPopup* chat = nullptr;
};

TEST_F(ChatingPopupTest, AMessageTypesSlidesInAndIsSeen) {
  EXPECT_FALSE(Typing());
  EXPECT_FALSE(FaceShown());
  const float faceX = chat->face->object()->transform().position().x;

  // The heights are local y values once the slide has ended. From Mess4 to Mess5 both panels rise
  // by 51; from Mess5 to Mess7 the list rises by 61 and the notice by only 29.
  struct Case {
    MessageChat index;
    float mess, notice;
  };
  // The notice rides with the list only once the list is full; showing an index twice slides to
  // where the panels already are.
  for (const Case& c : {Case{MessageChat::Mess4, 16, 41}, Case{MessageChat::Mess5, 67, 92},
                        Case{MessageChat::Mess5, 67, 92}, Case{MessageChat::Mess7, 128, 121}}) {
    SCOPED_TRACE(static_cast<int>(c.index));
    const float messBefore = MessY();
    chat->ShowMess(c.index);
    EXPECT_TRUE(Typing()) << "the indicator shows at once";
    // The checks fall at 0.45 s (typing), 0.55 s (typing over), 0.80 s (slide finished), 2.05 s
    // (face shown) and 2.30 s (face landed), all counted from the call.
    StepFor(0.45);
    EXPECT_TRUE(Typing());
    EXPECT_FLOAT_EQ(MessY(), messBefore) << "nothing slides while the other side types";
    StepFor(0.1);
    EXPECT_FALSE(Typing());
    StepFor(0.25);
    EXPECT_NEAR(MessY(), c.mess, 1e-3f);
    EXPECT_NEAR(NoticeY(), c.notice, 1e-3f);
    StepFor(1.25);  // 2.05 s from the call
    EXPECT_TRUE(FaceShown());
    StepFor(0.25);
    EXPECT_NEAR(chat->face->object()->transform().position().y, chat->pointDownFaceSeen->object()->transform().position().y,
                1e-4f);
    EXPECT_NEAR(chat->face->object()->transform().position().x, faceX, 1e-4f) << "the face drops straight down";
  }
}

TEST_F(ChatingPopupTest, AnUnknownMessageTypesAndIsSeenButSlidesNothing) {
  const float mess = MessY(), notice = NoticeY();
  // Casts a number that has no slide of its own. Typing and the seen-face do not depend on the
  // index, so both must still run.
  chat->ShowMess(static_cast<MessageChat>(8));
  EXPECT_TRUE(Typing());
  StepFor(2.5);
  EXPECT_FALSE(Typing());
  EXPECT_FLOAT_EQ(MessY(), mess);
  EXPECT_FLOAT_EQ(NoticeY(), notice);
  EXPECT_TRUE(FaceShown());
}

TEST_F(ChatingPopupTest, ALongerTypingDelaysTheSlide) {
  chat->durationTyping = 1.5f;
  const float mess = MessY();
  chat->ShowMess(MessageChat::Mess1);
  StepFor(1.4);
  EXPECT_TRUE(Typing());
  EXPECT_FLOAT_EQ(MessY(), mess);
  // Now 1.8 s from the call: typing ended at 1.5 s, and the slide has had 0.3 s to finish.
  StepFor(0.4);
  EXPECT_NEAR(MessY(), -76, 1e-3f);
  StepFor(1.1);  // 2.9 s: seen only at 1.5 + 1.5
  EXPECT_FALSE(FaceShown());
  StepFor(0.2);
  EXPECT_TRUE(FaceShown());
}

TEST_F(ChatingPopupTest, DestroyedWhileTypingLeavesTheIndicatorAndNoFace) {
  // The panels stay in the scene; only the component goes.
  engine::Object* typing = chat->typingShow.get();
  engine::Object* face = chat->face->object();
  engine::Object* mess = chat->mess->object();
  const float messY = MessY();
  chat->ShowMess(MessageChat::Mess3);
  StepFor(0.2);
  // Destroyed at 0.2 s, while typing is still being waited for, so the slide and the face that
  // would follow must never start.
  world().Destroy(chat);
  chat = nullptr;
  StepFor(3);
  EXPECT_TRUE(typing->activeSelf()) << "nothing is left to hide it";
  EXPECT_FALSE(face->activeSelf());
  EXPECT_FLOAT_EQ(mess->transform().localPosition().y, messY);
}
