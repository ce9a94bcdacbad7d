// The video object: device, window, frame begin and end, and the element tree.
#pragma once

class CVideo {
 public:
  virtual ~CVideo() = default;
  virtual bool IsActive() { return true; }
  virtual void HandleDeviceLost() {}
  virtual bool PlayMovie(const char*, int) { return false; }
  virtual bool IsMovieDone() { return true; }
  virtual void StopMovie() {}
};

// Not yet built: null until the video object lands.
CVideo* GetVideo();
