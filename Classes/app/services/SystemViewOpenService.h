// Placeholder service without state or behaviour; nothing asks for it.
#pragma once

class SystemViewOpenService {
  public:
    SystemViewOpenService() {}
    ~SystemViewOpenService() {}
    // Always null.
    static SystemViewOpenService* getInstance() { return nullptr; }
};
