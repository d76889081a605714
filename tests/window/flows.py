"""The five cash flows played in real windows with the mouse, each game on a virtual display of its own and
all at once (a watched video lasts 15 s). After every step the HUD's balance is checked against the
service's books. Exits 77 (skipped) when the X tools are missing.

flows.py GAME SERVICE OUT_DIR
"""
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import traceback

sys.dont_write_bytecode = True  # nothing written beside the sources
from window import Window  # noqa: E402

SKIPPED = 77
COOLDOWN = 8  # the online packet's, in the economy these games are given
VIDEO = 15    # the simulated host's video, seconds until its reward


def yuan(amount):
    return f"{amount:.3f}".rstrip("0").rstrip(".")


def popup_types(state):
    return [p["type"] for p in state["popups"]]


def sent(state, method):
    return sum(1 for r in state["net"]["last"] if r["method"] == method and r["result"] == "ok")


class Flow:
    def __init__(self, name, window):
        self.name, self.w, self.failures, self.lines = name, window, [], []

    # One step: what the player sees, the ledger after it, and the HUD against the ledger.
    def step(self, label, check=None):
        state = self.w.settled()
        ledger = self.w.ledger()
        self.w.screenshot(label)
        self.expect(state["hud"]["balance"] == yuan(ledger), label,
                    f"the HUD shows {state['hud']['balance']}, the ledger {ledger}")
        if check:
            check(state, ledger)
        self.lines.append(f"{self.name:10} {label:28} popups {popup_types(state)} toasts {state['toasts']} "
                          f"ledger {ledger} hud {state['hud']['balance']}")
        return state, ledger

    def expect(self, ok, label, what):
        if not ok:
            self.failures.append(f"{self.name} / {label}: {what}")

    def video_up(self):
        return self.w.until(lambda s: (s["host"]["overlay"] or {}).get("kind") == "video", 5, "showing a video")

    # Returns when the watched video was closed, which is when its grant is asked for.
    def watch_video(self):
        self.w.until(lambda s: s["host"]["overlay"]["remaining"] <= 0, VIDEO + 5, "at the video's end")
        self.w.screenshot("video-watched")
        self.w.click("HostClose")
        return time.time()

    def give_up_opening_offer(self):
        self.w.until(lambda s: "btnClose" in s["screen"]["buttons"], 5, "offering to give up the opening packet")
        self.w.click("btnClose")
        self.w.until(lambda s: (s["host"]["overlay"] or {}).get("kind") == "page", 5, "on the sign-in page")
        self.w.click("HostClose")
        self.w.until(lambda s: not s["popups"] and not s["host"]["overlay"], 5, "back in the game")


def opening(f):
    def offered(state, ledger):
        f.expect(popup_types(state) == ["RedEnvelopeBorder"] and state["popups"][0]["texts"][0] == "开局红包",
                 "offered", f"the opening packet's popup, not {state['popups']}")
        f.expect(ledger == 0, "offered", "nothing paid yet")
    f.step("offered", offered)
    f.w.click("btnGet")
    f.video_up()
    f.w.screenshot("video")
    f.w.click("HostClose")
    f.step("video-closed-early", lambda s, l: (
        f.expect("RedEnvelopeBorder" in popup_types(s), "closed early", "the popup stays"),
        f.expect(sent(s, "requestStartRed") == 0 and l == 0, "closed early", "nothing asked, nothing paid")))
    f.w.click("btnGet")
    f.video_up()
    f.watch_video()
    f.w.until(lambda s: "RedEnvelopeBorder" not in popup_types(s), 5, "closing the paid packet")
    f.step("paid", lambda s, l: f.expect(sent(s, "requestStartRed") == 1 and l > 0, "paid",
                                         "one requestStartRed, paid into the ledger"))


def online(f):
    f.give_up_opening_offer()
    f.w.click("btnOnlineRed")
    f.step("offered", lambda s, l: f.expect(
        popup_types(s) == ["RedEnvelopeBorder"] and s["popups"][0]["texts"][0] == "在线红包", "offered",
        f"the online packet's popup, not {s['popups']}"))
    f.w.click("btnGet")
    f.video_up()
    f.w.click("HostClose")
    f.step("video-closed-early", lambda s, l: (
        f.expect("RedEnvelopeBorder" in popup_types(s), "closed early", "the popup stays"),
        f.expect(sent(s, "requestOnlineRed") == 0 and l == 0, "closed early", "nothing asked, nothing paid")))
    f.w.click("btnGet")
    f.video_up()
    granted = f.watch_video()
    f.w.until(lambda s: "RedEnvelopeBorder" not in popup_types(s), 5, "closing the paid packet")
    _, paid = f.step("paid", lambda s, l: f.expect(sent(s, "requestOnlineRed") == 1 and l > 0, "paid",
                                                   "one requestOnlineRed, paid into the ledger"))
    f.w.click("btnOnlineRed")
    f.step("cooling-down", lambda s, l: (
        f.expect(s["toasts"] == ["冷却中，先玩会游戏吧~"] and not s["popups"], "cooling down",
                 f"the cooldown toast and no popup, not {s['toasts']} {s['popups']}"),
        f.expect(l == paid, "cooling down", "nothing more paid")))
    time.sleep(max(0, granted + COOLDOWN + 1 - time.time()))
    f.w.click("btnOnlineRed")
    f.step("cooldown-passed", lambda s, l: f.expect("RedEnvelopeBorder" in popup_types(s), "cooldown passed",
                                                    "the popup opens again"))


def clear_packet(f):
    f.give_up_opening_offer()
    f.w.drag(0, 7)
    f.w.until(lambda s: "RedPacketEliminate" in popup_types(s), 5, "offering the clear packet")
    f.step("offered", lambda s, l: f.expect(sent(s, "requestCrushRedMoney") == 1 and l == 0, "offered",
                                            "the amount asked for, nothing paid"))
    f.w.click("btnDouble")
    f.video_up()
    f.w.click("HostClose")
    f.step("video-closed-early", lambda s, l: (
        f.expect("RedPacketEliminate" in popup_types(s), "closed early", "the popup stays"),
        f.expect(sent(s, "requestCrushRed") == 0 and l == 0, "closed early", "nothing asked, nothing paid")))
    offer = f.w.state["popups"][-1]["texts"]
    f.w.click("btnDouble")
    f.video_up()
    f.watch_video()
    f.w.until(lambda s: "RedPacketEliminate" not in popup_types(s), 5, "closing the doubled packet")
    f.step("doubled", lambda s, l: f.expect(sent(s, "requestCrushRed") == 1 and l > 0 and yuan(l) + "元" in offer,
                                            "doubled", f"the doubled amount of {offer} paid"))


def score_reward(f):
    f.give_up_opening_offer()
    f.w.drag(0, 7)
    f.w.until(lambda s: "ScoreRedPacketTip" in popup_types(s), 5, "showing the reached target")
    state, _ = f.step("target-reached", lambda s, l: f.expect(sent(s, "requestUploadScore") >= 1 and l == 0,
                                                              "target reached", "the target uploaded, nothing paid in"))
    reward = round(state["cp"]["onceGameData"]["onceGameRewards"][0]["moneyMax"], 3)
    f.expect(state["popups"][-1]["texts"][1] == yuan(reward) + "元", "target reached",
             f"the tip shows the target's {reward}: {state['popups']}")
    f.w.click("btnWithdraw")
    f.w.until(lambda s: (s["host"]["overlay"] or {}).get("kind") == "withdraw", 5, "on the withdraw page")
    f.w.screenshot("withdraw-page")
    f.w.click("HostConfirm")
    page = f.w.until(lambda s: s["host"]["overlay"] and not s["host"]["overlay"].get("pending") and
                     s["host"]["overlay"].get("result"), 5, "with the withdrawal's result")["host"]["overlay"]
    f.w.screenshot("withdraw-result")
    f.w.click("HostClose")
    f.w.until(lambda s: not s["host"]["overlay"], 5, "back in the game")
    f.step("withdrawn", lambda s, l: (
        f.expect(page["result"] == "提现成功", "withdrawn", f"the page says it is done, not {page}"),
        f.expect(f.w.books()[1] == [(reward, "scoreTarget"), (-reward, "withdraw")], "withdrawn",
                 f"the target's {reward} paid in and straight out: {f.w.books()[1]}")))


def new_player(f):
    # The tutorial's end offers the packet only if the service's answer has said it is there; a slow machine
    # can finish the two moves first, and then the sign-in page comes instead, as it should.
    f.w.until(lambda s: s["cp"]["game"]["nuserRedData"]["isNuserRed"], 10, "told a new-player packet is there")
    for _ in range(2):  # the tutorial's two guided moves, onto the squares it opens
        course = f.w.until(lambda s: s["course"]["finger"], 5, "showing the tutorial's finger")["course"]
        f.w.drag(course["pickable"][0], min(course["open"]))
    f.w.until(lambda s: "RedEnvelopeBorderForFirst" in popup_types(s), 5, "offering the new-player packet")
    f.step("offered", lambda s, l: f.expect(l == 0, "offered", "nothing paid yet"))
    f.w.click("btnGet")
    f.w.until(lambda s: "RedBoarderForNewDouble" in popup_types(s), 5, "offering the double")
    _, paid = f.step("paid-then-double", lambda s, l: f.expect(sent(s, "requestNuserGetRed") == 1 and l > 0,
                                                               "paid", "one requestNuserGetRed, paid"))
    f.w.click("btnGet")
    f.video_up()
    f.w.click("HostClose")
    f.step("video-closed-early", lambda s, l: (
        f.expect("RedBoarderForNewDouble" in popup_types(s), "closed early", "the double's popup stays"),
        f.expect(sent(s, "requestNuserDoubleRed") == 0 and l == paid, "closed early", "nothing more paid")))
    f.w.click("btnGet")
    f.video_up()
    f.watch_video()
    f.w.until(lambda s: "RedBoarderForNewDouble" not in popup_types(s), 5, "closing the double")
    f.step("doubled", lambda s, l: f.expect(sent(s, "requestNuserDoubleRed") == 1 and abs(l - 2 * paid) < 1e-6,
                                            "doubled", f"the same again paid: {paid} to {l}"))


PAST_TUTORIAL = {"do": "set", "user": {"tutorialStep": 1, "courseFlags": [0, 1]}}


# A board with the top row full but its last square, and one square in the first slot: the put clears a line.
def clearing_move(save):
    return [PAST_TUTORIAL, {"do": "frames", "n": 5}, {"do": "set", "save": save},
            {"do": "setboard", "board": [0] * 7 + [-1] * 57},
            {"do": "settray", "slots": [{"id": 1, "color": 0}, None, None]}]


FLOWS = [("opening", opening, [PAST_TUTORIAL]),
         ("online", online, [PAST_TUTORIAL]),
         ("clear", clear_packet, clearing_move({"tempCrushCnt": 2})),
         ("score", score_reward, clearing_move({"curScore": 995, "step": 10})),
         ("newplayer", new_player, [])]


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start_service(path, game, work):
    with open(os.path.join(os.path.dirname(game), "assets", "service.json")) as f:
        economy = json.load(f)
    economy["onlineRed"]["cooldownSeconds"] = COOLDOWN
    economy_path = os.path.join(work, "service.json")
    with open(economy_path, "w") as f:
        json.dump(economy, f)
    port = free_port()
    service = subprocess.Popen([path, "--port", str(port), "--data", os.path.join(work, "service"),
                                "--economy", economy_path], stdout=subprocess.DEVNULL,
                               stderr=open(os.path.join(work, "service.log"), "w"))
    url = f"http://127.0.0.1:{port}"
    for _ in range(100):
        with socket.socket() as s:
            if s.connect_ex(("127.0.0.1", port)) == 0:
                return service, url
        time.sleep(0.05)
    raise RuntimeError("the service does not listen")


def main():
    missing = [tool for tool in ("Xvfb", "xdotool", "xwd") if not shutil.which(tool)]
    if missing:
        print(f"SKIPPED: {', '.join(missing)} missing (tools/bootstrap installs them)")
        return SKIPPED
    game, service_path, out = sys.argv[1:4]
    os.makedirs(out, exist_ok=True)
    for old in os.listdir(out):
        os.remove(os.path.join(out, old))
    work = tempfile.mkdtemp(prefix="bp-window-")
    service, url = start_service(service_path, game, work)
    flows, threads = [], []
    try:
        for name, play, prepare in FLOWS:
            data_dir = os.path.join(work, name)
            os.makedirs(data_dir)
            flow = Flow(name, Window(game, data_dir, url, os.path.join(work, "service", "service.db"), out, name))
            flows.append(flow)

            def run(flow=flow, play=play, prepare=prepare):
                try:
                    if prepare:
                        flow.w.prepare(prepare)
                    flow.w.start()
                    play(flow)
                except Exception:
                    flow.failures.append(f"{flow.name}: {traceback.format_exc()}")
                    try:
                        flow.w.screenshot("failed")
                    except Exception:
                        pass
                finally:
                    flow.w.stop()
            threads.append(threading.Thread(target=run))
            threads[-1].start()
        for t in threads:
            t.join()
    finally:
        service.terminate()
        service.wait(timeout=10)
        shutil.rmtree(work, ignore_errors=True)
    for flow in flows:
        print("\n".join(flow.lines))
    failures = [x for flow in flows for x in flow.failures]
    print("\n".join(failures) if failures else f"all {len(flows)} flows played; screenshots in {out}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
