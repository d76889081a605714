#pragma once
// blockpuzzle-service processes on loopback ports of their own, all on one store, each started, killed
// with SIGKILL and restarted on its port.
#include <sys/types.h>

#include <string>
#include <vector>

namespace loadtest {

struct InstanceSpec {
    std::string program;   // blockpuzzle-service
    std::string dataDir;   // shared: service.db (without a database) and the ticket key
    std::string database;  // a postgresql:// URL, or empty
    std::string economy;   // service.json
    int coresEach = 0;     // when set, instance i runs on cores i·coresEach … (i+1)·coresEach − 1 only
};

class Instances {
public:
    // Picks `count` free loopback ports; starts nothing yet.
    Instances(InstanceSpec spec, int count);
    ~Instances();  // stops whatever still runs

    int count() const { return static_cast<int>(ports_.size()); }
    int port(int i) const { return ports_[i]; }

    // Starts the instance unless it runs, and waits until it answers; false (with a line on stderr) when it
    // did not.
    bool Start(int i);
    void Kill(int i);
    // SIGTERM to all, then waits for them.
    void Stop();

private:
    InstanceSpec spec_;
    std::vector<int> ports_;
    std::vector<pid_t> pids_;
};

}  // namespace loadtest
