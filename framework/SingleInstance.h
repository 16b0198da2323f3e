#pragma once
// A plain object (not a component) created on first use; Release drops it so the next access
// builds a fresh one. Holders of an instance keep it alive past a Release.
#include <memory>
#include <mutex>

namespace Utils {

template <class T>
class SingleInstance {
  public:
    static std::shared_ptr<T> GetInstance() {
        std::lock_guard<std::mutex> lock(_lockObj);
        if (!s_instance) s_instance = std::make_shared<T>();
        return s_instance;
    }
    static std::shared_ptr<T> instance() { return GetInstance(); }
    static void Release() {
        std::lock_guard<std::mutex> lock(_lockObj);
        s_instance.reset();
    }

  private:
    static inline std::shared_ptr<T> s_instance;
    static inline std::mutex _lockObj;
};

}  // namespace Utils
