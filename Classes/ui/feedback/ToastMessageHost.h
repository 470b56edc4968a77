// What the toast asks of the application's toast queue: ending the toast on screen. The
// application shell installs itself; with none installed a toast ends by leaving its parent.
#pragma once

class ToastMessageHost {
  public:
    virtual ~ToastMessageHost() {}
    // Ends the toast on screen (removes it and the first queued item).
    virtual void curMessageShowOver() = 0;

    // The installed host, or null.
    static ToastMessageHost* get();
    // Installs a host (null: none); returns the previous one.
    static ToastMessageHost* set(ToastMessageHost* host);
};
