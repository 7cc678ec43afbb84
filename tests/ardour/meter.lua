ardour {
	["type"]    = "dsp",
	name        = "DORVA test meter",
	category    = "Utility",
	license     = "MIT",
	description = [[Passes its audio on and sums its power while the transport rolls, apart before and after a split on the timeline: the tests' measure of what an instrument plays.]]
}

function dsp_ioconfig ()
	return { { audio_in = 2, audio_out = 2 } }
end

function dsp_params ()
	return {
		{ ["type"] = "input", name = "Split (s)", min = 0, max = 600, default = 1.5 },
		{ ["type"] = "input", name = "End (s)", min = 0, max = 600, default = 3 },
		{ ["type"] = "output", name = "Power before", min = 0, max = 100 },
		{ ["type"] = "output", name = "Power after", min = 0, max = 100 },
		{ ["type"] = "output", name = "Frames before", min = 0, max = 1e9 },
		{ ["type"] = "output", name = "Frames after", min = 0, max = 1e9 },
	}
end

local sums = { 0, 0 }
local frames = { 0, 0 }
local measured = 0 -- the timeline up to here is measured: a cycle played again is not counted twice

function dsp_run (ins, outs, n_samples)
	for c = 1, 2 do
		if ins[c] ~= outs[c] then ARDOUR.DSP.copy_vector (outs[c], ins[c], n_samples) end
	end
	if not Session:transport_rolling () then return end

	local ctrl = CtrlPorts:array ()
	local rate = Session:nominal_sample_rate ()
	local split, stop = math.floor (ctrl[1] * rate), math.floor (ctrl[2] * rate)
	local at = Session:transport_sample ()
	local left, right = ins[1]:array (), ins[2]:array ()
	for i = 1, n_samples do
		local t = at + i - 1
		if t >= measured and t < stop then
			local part = t < split and 1 or 2
			sums[part] = sums[part] + left[i] * left[i] + right[i] * right[i]
			frames[part] = frames[part] + 1
		end
	end
	measured = math.max (measured, at + n_samples)
	for part = 1, 2 do
		ctrl[2 + part] = frames[part] > 0 and sums[part] / (2 * frames[part]) or 0
		ctrl[4 + part] = frames[part]
	end
end
