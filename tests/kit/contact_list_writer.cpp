/*
 * Builds a linked contact list out of nodes and details held in deques, which keep element
 * addresses fixed while more are added at the back. Each public builder fills its detail first and
 * then hands the address to Link, which joins a node at the tail. The writer owns all this
 * storage, so it must outlive the list's readers.
 */
#include "kit/contact_list_writer.h"

#include <cmath>

namespace kit {

ContactRecord& ContactListWriter::Link(s16 code, s16 type, float distance, void* detail) {
  ContactRecord& r = records_.emplace_back();
  r = ContactRecord{code, type, 0, distance, detail, nullptr};
  if (tail_) {
    tail_->next = &r;
  } else {
    head_ = &r;
  }
  tail_ = &r;
  return r;
}

SegmentContact& ContactListWriter::Segment(s16 code, float distance, const Point3& point, const Point3 (&vertex)[3],
                                           Vector3 normal) {
  SegmentContact& s = segments_.emplace_back();
  s = SegmentContact{};
  s.point = point;
  s.planePoint = vertex[0];
  for (int i = 0; i < 3; ++i) s.vertex[i] = vertex[i];
  // An all-zero normal counts as not given. Vertices (0,0,0), (0,0,1), (1,0,0) give edges (0,0,1)
  // and (1,0,0), whose cross product is (0,1,0).
  if (normal.x == 0.0f && normal.y == 0.0f && normal.z == 0.0f) {
    const Vector3 a{vertex[1].x - vertex[0].x, vertex[1].y - vertex[0].y, vertex[1].z - vertex[0].z};
    const Vector3 b{vertex[2].x - vertex[0].x, vertex[2].y - vertex[0].y, vertex[2].z - vertex[0].z};
    normal = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    const float l = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
    // A degenerate triangle has length 0 and keeps its zero normal, which avoids the division.
    if (l > 0.0f) normal = {normal.x / l, normal.y / l, normal.z / l};
    // Turned to face up, so either winding of a floor triangle gives the same normal.
    if (normal.y < 0.0f) normal = {-normal.x, -normal.y, -normal.z};
  }
  s.normal = normal;
  Link(code, kContactSegment, distance, &s);
  return s;
}

CapsuleContact& ContactListWriter::Capsule(s16 code, const Vector3& normal, float depth) {
  CapsuleContact& c = capsules_.emplace_back();
  c = CapsuleContact{};
  c.normal = normal;
  c.planeNormal = normal;
  c.depth = depth;
  Link(code, kContactCapsule, depth, &c);
  return c;
}

ContactDetail& ContactListWriter::Model(s32 otherOwner, u32 kind, u32 bodyPart, float otherSpeed) {
  ContactDetail& d = models_.emplace_back();
  d = ContactDetail{};
  d.attribute = bodyPart;
  d.otherAttribute = kind;
  d.otherSpeed = otherSpeed;
  Link(static_cast<s16>(kind), kContactModel, 0.0f, &d).otherOwner = otherOwner;
  return d;
}

}  // namespace kit
