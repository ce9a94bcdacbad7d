// Builds contact lists as the collision pass leaves them in a collider's head: ContactRecord nodes in
// the given order, each with its segment or capsule detail, for unit cases of the code that reads them.
#pragma once

#include <deque>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/framework/collision.h"

namespace kit {

class ContactListWriter {
 public:
  // A ground contact: the point, its triangle (plane point = first vertex, normal from the winding unless
  // given), the surface motion and turn.
  SegmentContact& Segment(s16 code, float distance, const Point3& point, const Point3 (&vertex)[3],
                          Vector3 normal = {0.0f, 0.0f, 0.0f});
  // A capsule contact: the push direction and the depth (also its distance).
  CapsuleContact& Capsule(s16 code, const Vector3& normal, float depth);
  // A body contact of a model node: the other side's owner, the other node's attribute (the contact kind),
  // the own node's attribute (the body part) and the other's speed; the centres and directions are set on
  // the detail returned.
  ContactDetail& Model(s32 otherOwner, u32 kind, u32 bodyPart, float otherSpeed = 0.0f);
  // The head of the list, nodes in the order they were added.
  ContactRecord* Head() { return head_; }

 private:
  ContactRecord& Link(s16 code, s16 type, float distance, void* detail);
  std::deque<ContactRecord> records_;
  std::deque<SegmentContact> segments_;
  std::deque<CapsuleContact> capsules_;
  std::deque<ContactDetail> models_;
  ContactRecord* head_ = nullptr;
  ContactRecord* tail_ = nullptr;
};

}  // namespace kit
