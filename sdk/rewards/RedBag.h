#pragma once
// The player's red-envelope balance in fen: kept under VT_RED_BALANCE (saved at once), announced
// with UPDATE_RED_BALANCE and pushed to the API server ("syn", balance only) on every change.
// It also owns the parsed red-envelope settings (the remote text RedbagConfig) with the bands
// that random rewards are drawn from.
//
// Credits, draws and resets are separate calls: AddBalance(0) credits nothing and
// AddBalance(999999) credits 999999 fen. Before the settings are parsed nothing changes and
// every call answers 0; a deduction larger than the balance, or a credit past the int range,
// is refused (answers 0).
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vantrel {

class RedBag {
  public:
    // The parsed RedbagConfig: "target;initial;speed-up;critical;seconds;key,min,max;...".
    struct BaseConfig {
        // The text to parse; absent: read ConfigData::RedBagConfig at the next parse.
        std::optional<std::string> _strData;
        int TargetAmount = 0;
        int InitialAmount = 0;
        int SelfSpeedUpAmount = 0;
        int CriticalAmount = 0;
        int ActivitySecond = 0;
        // Band key to [min, max] in fen, in ascending key order.
        std::map<int, std::pair<int, int>> ProbabilityPool;
        bool IsReady = false;

        // True once a parse succeeded. Fewer than five fields: not ready, amounts unchanged.
        bool parse();
    };

    static constexpr std::string_view RemainActivityTime = "2 天";

    // The one instance; created on first use with the stored balance.
    static RedBag& ins();
    // Connects the SDK root's balance hooks and the sync's balance to this module, and makes
    // the start-up's "RedBag" module step read the stored balance again.
    static void Install();
    // A new instance that reads the stored balance again, as after a restart (tests).
    static void _reset();

    RedBag();

    int Balance() const { return _balance; }

    // Adds `amount` fen (negative: deducts). Answers the fen actually added: 0 for 0, before
    // the settings are parsed, for a deduction below 0 or an overflow.
    int AddBalance(int amount);
    // Draws an amount from the band of the current balance and credits it; answers it (0 when
    // nothing could be drawn, and then nothing changes).
    int AddRandomBalance();
    // Sets the balance to 0 (a new user's first start). False before the settings are parsed.
    bool ResetBalance();

    // A random reward from the band of the current balance; 0 when not ready or no band.
    int getAmount();
    // The balance reached TargetAmount / CriticalAmount of the current record (no parse is
    // tried; an unparsed record holds 0 in every amount).
    bool IsFull() const;
    bool IsCritical() const;
    // The record when parsed (a parse is tried first), otherwise null.
    const BaseConfig* Config();
    // Replaces the record by one built from `data`; non-empty text is parsed at once.
    void init(std::optional<std::string> data);
    // Creates the record when missing, parses it when not ready, answers IsReady.
    bool _isReady();

  private:
    // Stores, saves, announces and pushes the new balance.
    void Apply(int balance);

    std::optional<BaseConfig> _baseConfig;
    int _balance = 0;
};

}  // namespace vantrel
