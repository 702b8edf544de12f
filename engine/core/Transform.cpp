/*
 * Converts placement between local and world space by walking up the owner's parent chain. Nothing
 * is cached: a world read recomputes from the local fields, and a world setter solves for the
 * local value that yields it under the current parent. Parent links and sibling order live in the
 * owning object, so the hierarchy methods forward to it.
 */
#include "engine/core/Transform.h"

#include "engine/core/Object.h"

namespace engine {

Transform* Transform::parent() const {
  Object* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  owner_->SetParent(parent ? parent->object() : nullptr, worldPositionStays);
}

Affine2D Transform::LocalToWorld() const {
  Affine2D local = Affine2D::TRS(localPosition_, localEuler_.z, localScale_);
  // The parent's matrix stands on the left so that a point passes through the local placement
  // first and the ancestors' after it.
  if (Transform* p = parent()) return p->LocalToWorld() * local;
  return local;
}

Vec3 Transform::position() const {
  if (Transform* p = parent()) return p->LocalToWorld().Apply(localPosition_);
  return localPosition_;
}

void Transform::SetPosition(Vec3 p) {
  if (Transform* par = parent()) localPosition_ = par->WorldToLocal().Apply(p);
  else localPosition_ = p;
}

float Transform::rotation() const {
  float r = localEuler_.z;
  for (Transform* p = parent(); p; p = p->parent()) r += p->localEuler_.z;
  return r;
}

void Transform::SetRotation(float degrees) {
  Transform* p = parent();
  // Removes what the ancestors already add: with a parent at 30 degrees, asking for 90 stores 60.
  localEuler_.z = p ? degrees - p->rotation() : degrees;
}

Vec3 Transform::eulerAngles() const {
  Vec3 e = localEuler_;
  for (Transform* p = parent(); p; p = p->parent()) e += p->localEuler_;
  return e;
}

void Transform::SetEulerAngles(Vec3 e) {
  Transform* p = parent();
  localEuler_ = p ? e - p->eulerAngles() : e;
}

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (Transform* p = parent(); p; p = p->parent()) s = Vec3::Scale(s, p->localScale_);
  return s;
}

Vec2 Transform::right() const {
  Affine2D m = LocalToWorld();
  // (a, b) is where the matrix sends the local x axis; normalizing drops the scale's size but
  // keeps its sign.
  return Vec2{m.a, m.b}.Normalized();
}

int Transform::childCount() const { return owner_->childCount(); }

Transform* Transform::GetChild(int index) const {
  Object* c = owner_->GetChild(index);
  return c ? &c->transform() : nullptr;
}

Transform* Transform::Find(const char* path) const {
  Object* c = owner_->Find(path);
  return c ? &c->transform() : nullptr;
}

int Transform::GetSiblingIndex() const { return owner_->GetSiblingIndex(); }
void Transform::SetSiblingIndex(int index) { owner_->SetSiblingIndex(index); }
void Transform::SetAsLastSibling() { owner_->SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { owner_->SetSiblingIndex(0); }

}  // namespace engine
