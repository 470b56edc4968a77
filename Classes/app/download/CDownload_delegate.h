// What a one-file download reports. The calls come on the download thread: an implementation only
// publishes them (atomics) for its own thread to read.
#pragma once

class CDownload_delegate {
  public:
    // The file arrived whole and stands under its name.
    virtual void OnDownSuccess() = 0;
    // The file was not fetched, or not with the announced size; nothing was put in its place.
    virtual void OnDownFail() = 0;
    // Bytes received so far, in percent of the announced size, with the two byte counts.
    virtual void OnDownProgress(double percent, unsigned int done, unsigned int total) = 0;

  protected:
    ~CDownload_delegate() = default;
};
